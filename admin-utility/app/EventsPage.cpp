/*
 * Shows m_record's evtL as list-view rows built by BuildEventRows in the format chosen with the
 * combo. m_rows holds the built rows, and each list item carries its row index as lParam, so the
 * header-click sort compares m_rows entries through CompareItems. Changing the combo sets m_mode
 * and rebuilds the whole list, and a rebuild shows the rows in built order. Export reads the cells
 * back from the list in display order, converts them to UTF-8 and writes the formatted text to the
 * chosen file.
 */
#include "admin-utility/app/EventsPage.h"

#include <commctrl.h>
#include <commdlg.h>

#include "admin-utility/lib/ConfigFiles.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/ErrorDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Dpi.h"
#include "framework/FileDialog.h"
#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

namespace {

constexpr int kColumnCount = 4;

// Reads one cell at any length: the buffer doubles until the text fits with room to spare.
std::wstring CellText(HWND list, int row, int column) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT n = ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    // The message returns the characters copied; if n+1 reaches the buffer size the text may have
    // been cut. With 256 slots, a 300-character cell returns 255, so the buffer grows to 512, and
    // the second try returns 300.
    if (static_cast<size_t>(n) + 1 < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

EventsPage::EventsPage() : ConfigPage(IDD_EVENTS_PAGE) {
  BindControl(CBN_SELCHANGE, IDC_EVENTS_FORMAT, [this] {
    // The combo's selection becomes the mode before the rebuild reads it.
    m_mode = GetComboSelection(m_hWnd, IDC_EVENTS_FORMAT);
    UpdatePageFromBaseStation();
  });
  BindNotify(IDC_EVENTS_LIST, LVN_COLUMNCLICK, [this](NMHDR* header) -> LRESULT {
    SortBy(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    return 0;
  });
  BindCommand(IDC_EVENTS_EXPORT, [this] { OnExport(); });
}

BOOL EventsPage::OnInitDialog() {
  ConfigPage::OnInitDialog();
  HWND list = GetDlgItem(IDC_EVENTS_LIST);
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const struct {
    UINT title;
    int width;
    int format;
  } columns[kColumnCount] = {{IDS_EVENTS_COLUMN_DATE, 134, LVCFMT_LEFT},
                             {IDS_EVENTS_COLUMN_ID, 54, LVCFMT_RIGHT},
                             {IDS_EVENTS_COLUMN_PRIORITY, 54, LVCFMT_RIGHT},
                             {IDS_EVENTS_COLUMN_MESSAGE, 270, LVCFMT_LEFT}};
  for (int i = 0; i < kColumnCount; ++i) {
    std::wstring title = fw::LoadResString(columns[i].title);
    // A missing column title throws rather than leaving a header without text.
    if (title.empty()) throw StatusCode(kGenericErr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = columns[i].format;
    column.cx = fw::ScaleForWindow(m_hWnd, columns[i].width);
    column.pszText = &title[0];
    ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  return TRUE;
}

void EventsPage::UpdatePageFromBaseStation() {
  if (m_record == nullptr || m_hWnd == nullptr) return;
  SetComboSelection(m_hWnd, IDC_EVENTS_FORMAT, m_mode);
  HWND list = GetDlgItem(IDC_EVENTS_LIST);
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // m_rows is replaced only after the list was emptied, so no item is left holding an index into
  // the old rows.
  m_rows = BuildEventRows(m_record->evtL, m_mode);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const EventRow& row = m_rows[i];
    std::wstring cells[kColumnCount] = {fw::Utf8ToWide(row.dateTime), fw::FormatString(L"%u", row.id),
                                        fw::FormatString(L"%u", row.priority), fw::Utf8ToWide(row.message)};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = &cells[0][0];
    // This is the row's index in m_rows, which stays with the item when the list is sorted.
    item.lParam = static_cast<LPARAM>(i);
    const int index = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // The first column goes in with the item; the others are set on the index the insert returned.
    for (int column = 1; column < kColumnCount; ++column) {
      LVITEMW sub{};
      sub.iSubItem = column;
      sub.pszText = &cells[column][0];
      ::SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
  }
}

int CALLBACK EventsPage::CompareItems(LPARAM a, LPARAM b, LPARAM context) {
  const EventsPage* page = reinterpret_cast<const EventsPage*>(context);
  const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
  // Indexes outside m_rows compare as equal.
  if (x >= page->m_rows.size() || y >= page->m_rows.size()) return 0;
  return CompareEventRows(page->m_rows[x], page->m_rows[y], page->m_sortColumn, page->m_ascending);
}

void EventsPage::SortBy(int column) {
  // The first click on any column sorts ascending, since m_sortColumn starts at -1.
  m_ascending = column == m_sortColumn ? !m_ascending : true;
  m_sortColumn = column;
  ::SendDlgItemMessageW(m_hWnd, IDC_EVENTS_LIST, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this),
                        reinterpret_cast<LPARAM>(&EventsPage::CompareItems));
}

std::vector<std::vector<std::wstring>> EventsPage::ShownRows() const {
  HWND list = GetDlgItem(IDC_EVENTS_LIST);
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::vector<std::vector<std::wstring>> rows;
  // Reads from the control, not from m_rows, so the export follows the current sort.
  for (int row = 0; row < count; ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < kColumnCount; ++column) cells.push_back(CellText(list, row, column));
    rows.push_back(cells);
  }
  return rows;
}

void EventsPage::OnExport() {
  fw::FileDialogOptions options;
  options.owner = m_hWnd;
  options.filter = fw::LoadResString(IDS_EVENTS_FILE_FILTER);
  options.defaultExtension = fw::LoadResString(IDS_LIST_FILE_EXTENSION);
  options.fileName = fw::LoadResString(IDS_EVENTS_FILE_NAME);
  options.flags = OFN_ENABLESIZING;
  std::wstring path;
  if (!fw::RunSaveFileDialog(options, &path)) return;
  ExportToFile(path);
}

void EventsPage::ExportToFile(const std::wstring& path) {
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<std::wstring>& cells : ShownRows()) {
    std::vector<std::string> utf8;
    for (const std::wstring& cell : cells) utf8.push_back(fw::WideToUtf8(cell));
    rows.push_back(utf8);
  }
  const std::string text = FormatEventLogFile(rows);
  // A write failure is reported to the user; nothing is returned to the caller.
  if (WriteConfigFile(fw::ToU16(path), std::vector<uint8_t>(text.begin(), text.end())) != kNoErr)
    ErrorDialog::ShowMessage(IDS_EVENTS_WRITE_FAILED);
}
