#pragma once
// What the Internet connection pages share: the model they name and picture,
// IPv4 address fields, the limits of the texts a station stores, and rows of
// controls that a page moves up and down as a whole.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CAEdit;
class CBaseStation;
class CConfigPage;

// Longest texts of the Internet settings, in the UTF-8 bytes the station
// stores. Names, numbers and passwords of an account take 255; the domain
// name 31; the DHCP client ID 63.
enum : int {
  kAccountTextBytes = 255,
  kDomainNameBytes = 31,
  kDhcpClientIdBytes = 63,
};

// Points the sheet's model picture at the station's model and answers the
// model's name ("Ventora Corvane" for product id 102, else "Ventora
// Dravone").
std::wstring ChooseModel(CConfigPage& page, const CBaseStation& station);

// An IPv4 address field (host order, first byte most significant). 0 shows
// an empty field; an empty field reads 0.
uint32_t GetAddressField(HWND page, UINT id);
void SetAddressField(HWND page, UINT id, uint32_t address);

// Binds `edit` to control `id` of `page` and limits what the user types or
// pastes to `maxBytes` UTF-8 bytes, refusing the `forbidden` characters
// (none when empty).
void SetUpByteLimitedEdit(CConfigPage& page, UINT id, CAEdit& edit, int maxBytes, const wchar_t* forbidden);

// Lets a check box paint as the page's other texts do, on the page's own
// background.
void TurnOffVisualStyles(HWND control);

// Controls that form one row of a page, moved up and down together: each
// keeps its distance from the row's first control.
class ControlRow {
 public:
  ControlRow(HWND page, const std::vector<UINT>& ids);
  // Where the row's first control stands now (page coordinates).
  int Top() const;
  void MoveTo(int top) const;
  void Show(bool show) const;

 private:
  HWND m_page;
  std::vector<UINT> m_ids;
  std::vector<int> m_offsets;
};
