/*
 * Dialog data exchange. Each DDX/DDV call first checks the failed flag. It then looks the control
 * up with PrepareCtrl, which makes it the control to focus on failure. When loading, the call
 * writes the member into the control; when saving, it reads the control and validates. A failed
 * check shows a message and calls Fail, so every later call in the same DoDataExchange returns at
 * once. DDV_MaxChars acts on whatever control the preceding DDX call prepared, so it must follow
 * that call.
 */
#include "framework/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog), m_lastControl(nullptr), m_failed(false) {}

// With no dialog the control is null, and each exchange on it does nothing.
HWND CDataExchange::PrepareCtrl(int id) {
  m_lastControl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  return m_lastControl;
}

void CDataExchange::Fail() {
  m_failed = true;
  if (m_bSaveAndValidate && m_lastControl != nullptr && m_pDlgWnd != nullptr) {
    // WM_NEXTDLGCTL moves the focus the way the dialog manager does,
    // default button included.
    ::SendMessageW(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lastControl), TRUE);
    // Sixteen slots hold "Edit" and "ComboBox"; longer class names are cut off and simply fail to
    // match.
    wchar_t className[16] = {};
    GetClassNameW(m_lastControl, className, 16);
    // Selects the whole text so the user can type over the rejected value.
    if (lstrcmpiW(className, L"Edit") == 0) ::SendMessageW(m_lastControl, EM_SETSEL, 0, -1);
  }
}

namespace {

void FailWithMessage(CDataExchange* dx, const std::wstring& text) {
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION | MB_OK);
  dx->Fail();
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (dx->Failed()) return;
  HWND hwnd = dx->PrepareCtrl(id);
  // Binds only a wrapper that has no handle yet, so running the exchange again does not subclass
  // twice.
  if (control.m_hWnd == nullptr && hwnd != nullptr) control.SubclassWindow(hwnd);
}

void DDX_Text(CDataExchange* dx, int id, std::wstring& value) {
  if (dx->Failed()) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (hwnd == nullptr) return;
  if (dx->m_bSaveAndValidate)
    value = CWnd(hwnd).GetWindowText();
  else
    ::SetWindowTextW(hwnd, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->Failed()) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (hwnd == nullptr) return;
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextW(hwnd, fw::FormatString(L"%d", value).c_str());
    return;
  }
  // For "  42 " the leading spaces are skipped, wcstol reads 42 and the trailing spaces are
  // skipped, so end reaches the terminator and the value is accepted. "4x" leaves end on 'x' and
  // fails. Empty or all-space text fails on *start, and overflow fails through ERANGE.
  std::wstring text = CWnd(hwnd).GetWindowText();
  const wchar_t* start = text.c_str();
  while (*start == L' ') ++start;
  wchar_t* end = nullptr;
  errno = 0;
  long number = wcstol(start, &end, 10);
  while (end && *end == L' ') ++end;
  if (*start == L'\0' || end == nullptr || *end != L'\0' || errno == ERANGE || number < INT_MIN ||
      number > INT_MAX) {
    FailWithMessage(dx, L"Please enter a whole number.");
    return;
  }
  value = static_cast<int>(number);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (dx->Failed()) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (hwnd == nullptr) return;
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(hwnd, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(hwnd, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->Failed()) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (hwnd == nullptr) return;
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDV_MaxChars(CDataExchange* dx, const std::wstring& value, int maxChars) {
  if (dx->Failed()) return;
  HWND hwnd = dx->LastControl();
  if (!dx->m_bSaveAndValidate) {
    if (hwnd == nullptr) return;
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    // Combo boxes take CB_LIMITTEXT; every other class is sent EM_LIMITTEXT.
    UINT message = lstrcmpiW(className, L"ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
    ::SendMessageW(hwnd, message, static_cast<WPARAM>(maxChars), 0);
    return;
  }
  // Counts wchar_t units, not characters shown.
  if (static_cast<int>(value.size()) > maxChars)
    FailWithMessage(dx, fw::FormatString(L"Please enter no more than %d characters.", maxChars));
}
