/*
 * Gathers helpers the Internet pages share; those that take a page window look each control up by
 * id and do nothing, or return zero, when it is missing. Addresses cross between IP address
 * controls and stations as 32-bit values, zero standing for a cleared field. ControlRow records
 * each control's vertical offset from the first at construction, so later moves keep the group's
 * spacing.
 */
#include "setup-assistant/app/InternetPageSupport.h"

#include <commctrl.h>

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/ui/AEdit.h"

namespace {

// A missing control gives an empty rectangle at 0,0.
RECT RectInPage(HWND page, UINT id) {
  RECT r = {0, 0, 0, 0};
  HWND control = GetDlgItem(page, static_cast<int>(id));
  if (control == nullptr) return r;
  GetWindowRect(control, &r);
  // Maps both corners from screen to page client coordinates in place.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

std::wstring ChooseModel(CConfigPage& page, const CBaseStation& station) {
  // The header changes only when the page is in a sheet; the name is returned either way.
  if (CConfigSheet* sheet = page.GetConfigSheet()) sheet->SetHeaderBitmap(CConfigPage::GetModelHeader(station.m_productId));
  return fw::LoadResString(station.m_productId == 102 ? IDS_MODEL_NAME_COMPACT : IDS_MODEL_NAME_LARGE);
}

uint32_t GetAddressField(HWND page, UINT id) {
  HWND field = GetDlgItem(page, static_cast<int>(id));
  if (field == nullptr) return 0;
  DWORD address = 0;
  // IPM_GETADDRESS fills the DWORD with the first octet in the high byte, the order the station
  // fields use.
  SendMessageW(field, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  return address;
}

void SetAddressField(HWND page, UINT id, uint32_t address) {
  HWND field = GetDlgItem(page, static_cast<int>(id));
  if (field == nullptr) return;
  if (address == 0)
    SendMessageW(field, IPM_CLEARADDRESS, 0, 0);
  else
    SendMessageW(field, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

void SetUpByteLimitedEdit(CConfigPage& page, UINT id, CAEdit& edit, int maxBytes, const wchar_t* forbidden) {
  // Subclassed only once, so a second setup call just applies the limits again.
  if (edit.m_hWnd == nullptr) edit.SubclassDlgItem(id, page.m_hWnd);
  edit.SetUp(maxBytes, forbidden, TRUE);
}

void TurnOffVisualStyles(HWND control) {
  if (control == nullptr) return;
  // Looked up at run time: a system without visual styles has no theme
  // library, and there is nothing to turn off.
  typedef HRESULT(WINAPI * SetThemeFn)(HWND, LPCWSTR, LPCWSTR);
  // Resolved once per process; the library stays loaded from then on.
  static SetThemeFn setTheme = [] {
    HMODULE theme = LoadLibraryW(L"uxtheme.dll");
    return theme ? reinterpret_cast<SetThemeFn>(reinterpret_cast<void*>(GetProcAddress(theme, "SetWindowTheme")))
                 : nullptr;
  }();
  // A single space for both theme names makes the control draw without visual styles.
  if (setTheme != nullptr) setTheme(control, L" ", L" ");
}

ControlRow::ControlRow(HWND page, const std::vector<UINT>& ids) : m_page(page), m_ids(ids) {
  // Offsets are fixed at construction; later moves of single controls are not seen until a new row
  // is built.
  const int top = m_ids.empty() ? 0 : RectInPage(page, m_ids.front()).top;
  for (UINT id : m_ids) m_offsets.push_back(RectInPage(page, id).top - top);
}

int ControlRow::Top() const { return m_ids.empty() ? 0 : RectInPage(m_page, m_ids.front()).top; }

void ControlRow::MoveTo(int top) const {
  for (size_t i = 0; i < m_ids.size(); ++i) {
    HWND control = GetDlgItem(m_page, static_cast<int>(m_ids[i]));
    // A control missing now is skipped; offsets stay matched to m_ids by index.
    if (control == nullptr) continue;
    const RECT r = RectInPage(m_page, m_ids[i]);
    // Keeps each control's left edge and recorded offset: a second control 4 px below the first
    // keeps that gap at any new top.
    SetWindowPos(control, nullptr, r.left, top + m_offsets[i], 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ControlRow::Show(bool show) const {
  for (UINT id : m_ids) {
    HWND control = GetDlgItem(m_page, static_cast<int>(id));
    if (control != nullptr) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  }
}
