#pragma once
// EventsPage: the station's event log as a list sorted by any column, its
// time shown in local time, in UTC or as the time since the entry before,
// and exported as tab-delimited text. The configuration window makes the
// page but shows it nowhere.
#include <windows.h>

#include <string>
#include <vector>

#include "admin-utility/app/ConfigPage.h"
#include "admin-utility/lib/EventLogRows.h"

class EventsPage : public ConfigPage {
 public:
  EventsPage();

  BOOL OnInitDialog() override;
  void UpdatePageFromBaseStation() override;

  // A click on a column header: the same column again turns the order
  // round, another column sorts ascending.
  void SortBy(int column);
  void OnExport();
  // The file half of Export, after the file dialog.
  void ExportToFile(const std::wstring& path);

  // The list's cells, row by row, in the order shown.
  std::vector<std::vector<std::wstring>> ShownRows() const;
  int Mode() const { return m_mode; }

 private:
  static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM page);

  int m_mode = kEventTimeLocal;
  int m_sortColumn = -1;
  bool m_ascending = true;
  std::vector<EventRow> m_rows;
};
