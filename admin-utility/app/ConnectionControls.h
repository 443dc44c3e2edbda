#pragma once
// Control helpers that the connection tabs share: address fields that show
// an unset address as blank, address texts, the modem country list, and the
// addressing block (configure, address, mask, router, DNS servers) of the
// Ethernet, WDS and wireless sub-pages.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "admin-utility/app/ConfigDialog.h"
#include "admin-utility/app/ConfigPage.h"

class BaseStation;

// The page of `slot` in the configuration window that `from` belongs to, as
// class T, when the window shows it as a tab and its window exists.
template <class T>
T* FindShownPage(const ConfigPage& from, ConfigPageSlot slot) {
  ConfigDialog* window = from.FindConfigDialog();
  if (window == nullptr || !window->IsPageShown(slot)) return nullptr;
  T* page = dynamic_cast<T*>(window->GetPage(slot));
  return page != nullptr && page->m_hWnd != nullptr ? page : nullptr;
}

// An IP-address control showing a record address, blank when it is 0 (an
// unset address), and its value (0 when blank).
void ShowRecordAddress(HWND page, int id, uint32_t address);
uint32_t ReadRecordAddress(HWND page, int id);
// "%u.%u.%u.%u" of a record address into a text control, empty for 0.
void ShowRecordAddressText(HWND page, int id, uint32_t address);

// The "N:Name" rows of a modem country combo box turned into names, with the
// maps between rows of the box and rows of the library's country table.
class ModemCountryList {
 public:
  // Reads the box's rows, strips their numbers and, for the modem kinds
  // that cannot dial from it, drops the country they lack.
  void Build(HWND page, int comboId, int32_t modemKind);
  // Selects the table row's entry; a row the box lacks selects the first.
  void Select(HWND page, int comboId, uint32_t tableRow) const;
  // The table row of the selected entry, or -1.
  int SelectedRow(HWND page, int comboId) const;
  int EntryCount() const { return static_cast<int>(m_indexToRow.size()); }

 private:
  std::vector<int> m_indexToRow;  // -1: an entry without a row
  std::vector<int> m_rowToIndex;  // -1: a row without an entry
};

// The addressing block of a sub-page. Its configure box holds "Manually"
// (row 0) and "Using DHCP" (row 1).
struct AddressingControls {
  int configure, address, mask, router, dns1, dns2, suppliedDns1, suppliedDns2;
  int clientIdLabel = 0, clientId = 0;  // the Ethernet page's DHCP client ID row

  void Load(HWND page, const BaseStation& record) const;
  bool UsesDHCP(HWND page) const;
  // Manual addressing enables the address fields; DHCP shows what the DHCP
  // server supplied (and the client ID row, where there is one).
  void ShowMode(HWND page) const;
  // waCV and the addresses by the mode, and the DNS servers.
  void Store(HWND page, BaseStation& record) const;
};
