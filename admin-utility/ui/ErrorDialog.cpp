#include "admin-utility/ui/ErrorDialog.h"

#include <algorithm>
#include <cstdarg>

#include "admin-utility/ui/FailureTexts.h"
#include "framework/Controls.h"
#include "framework/Resources.h"
#include "framework/Strings.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"
#include "shared-ui/FailureTexts.h"

namespace {

// The window a message belongs to: the one the user is working in (a
// dialog refusing its OK, say), so that it waits behind the message and
// takes the keyboard back after it. Without such a window, the framework's
// choice: the main window.
HWND MessageOwner() {
  HWND active = ::GetActiveWindow();
  if (active != nullptr && ::IsWindowEnabled(active) && ::IsWindowVisible(active)) return active;
  return nullptr;
}

INT_PTR Run(std::wstring message, StatusCode code, BOOL withCancel, std::wstring title, UINT iconId,
            LPCWSTR systemIcon = nullptr, BOOL question = FALSE) {
  HWND ownerWindow = MessageOwner();
  CWnd owner(ownerWindow);
  ErrorDialog dialog(ownerWindow != nullptr ? &owner : nullptr);
  dialog.m_message = std::move(message);
  dialog.m_code = code;
  dialog.m_withCancel = withCancel;
  dialog.m_title = std::move(title);
  dialog.m_iconId = iconId;
  dialog.m_systemIcon = systemIcon;
  dialog.m_question = question;
  return dialog.DoModal();
}

// Messages that come with no title of their own carry the program's name,
// as a message box does.
std::wstring ProgramName() { return AfxGetAppName(); }

// A question: Yes and No (answered IDOK and IDCANCEL), the question icon.
INT_PTR RunQuestion(std::wstring text, std::wstring title) {
  return Run(std::move(text), 0, TRUE, std::move(title), 0, IDI_QUESTION, TRUE);
}

std::wstring FormatResStringV(UINT id, va_list args) {
  std::wstring format = fw::LoadResString(id);
  if (format.empty()) return format;
  return fw::FormatStringV(format.c_str(), args);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A message with Cancel and no error code asks the user something ("Are you
// sure...?"): it shows as the questions of Ask do, never under the error
// title and icon of a failure. Without a code it is a warning about what
// the user entered; with one, a failure.
INT_PTR RunMessage(std::wstring text, StatusCode code, BOOL withCancel) {
  if (withCancel && code == 0) return RunQuestion(std::move(text), ProgramName());
  return Run(std::move(text), code, withCancel, ProgramName(), 0);
}

}  // namespace

ErrorDialog::ErrorDialog(CWnd* parent)
    : CDialog(IDD_ERROR, parent),
      m_code(0),
      m_withCancel(FALSE),
      m_iconId(0),
      m_systemIcon(nullptr),
      m_question(FALSE) {}

INT_PTR ErrorDialog::ShowMessage(UINT messageId, StatusCode code, BOOL withCancel) {
  return RunMessage(fw::LoadResString(messageId), code, withCancel);
}

INT_PTR ErrorDialog::ShowMessageFormatted(UINT messageId, StatusCode code, BOOL withCancel, ...) {
  va_list args;
  va_start(args, withCancel);
  std::wstring text = FormatResStringV(messageId, args);
  va_end(args);
  return RunMessage(std::move(text), code, withCancel);
}

INT_PTR ErrorDialog::ShowMessageText(const std::wstring& text) { return RunMessage(text, 0, FALSE); }

INT_PTR ErrorDialog::Ask(UINT titleId, UINT messageId, BOOL withCancel, ...) {
  va_list args;
  va_start(args, withCancel);
  std::wstring text = FormatResStringV(messageId, args);
  va_end(args);
  if (withCancel) return RunQuestion(std::move(text), fw::LoadResString(titleId));
  // Nothing to answer: something the user asked to see.
  return Run(std::move(text), 0, FALSE, fw::LoadResString(titleId), 0, IDI_INFORMATION);
}

INT_PTR ErrorDialog::ShowError(UINT messageId, StatusCode status, BOOL withCancel) {
  if (status == kCanceledErr) return IDOK;
  return Run(fw::LoadResString(FailureTextId(messageId, status)), FailureCode(status), withCancel, ProgramName(), 0,
             IDI_ERROR);
}

INT_PTR ErrorDialog::ShowText(const std::wstring& title, const std::wstring& text, LPCWSTR systemIcon,
                              BOOL withCancel) {
  return Run(text, 0, withCancel, title, 0, systemIcon);
}

int ErrorDialog::ShowFrameworkMessage(const wchar_t* text, UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  if (buttons == MB_YESNO)
    return RunQuestion(text != nullptr ? text : L"", ProgramName()) == IDOK ? IDYES : IDNO;
  if (buttons != MB_OK && buttons != MB_OKCANCEL) return 0;
  LPCWSTR icon = IDI_WARNING;
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: icon = IDI_ERROR; break;
    case MB_ICONINFORMATION: icon = IDI_INFORMATION; break;
    case MB_ICONQUESTION: icon = IDI_QUESTION; break;
    default: break;
  }
  return static_cast<int>(ShowText(AfxGetAppName(), text != nullptr ? text : L"", icon, buttons == MB_OKCANCEL));
}

HICON ErrorDialog::ChooseIcon() const {
  // The system keeps one shared copy of each of these icons, however often
  // it is asked for: a control does not destroy the icons it is given.
  if (m_iconId != 0)
    return static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_iconId), IMAGE_ICON, 0, 0,
                                         LR_DEFAULTSIZE | LR_SHARED));
  LPCWSTR system = m_systemIcon != nullptr ? m_systemIcon : (m_code != 0 ? IDI_ERROR : IDI_WARNING);
  return LoadIconW(nullptr, system);
}

BOOL ErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_title.empty()) SetWindowText(m_title);
  HICON icon = ChooseIcon();
  if (icon != nullptr) CStatic(GetDlgItem(IDC_ERROR_ICON)).SetIcon(icon);
  SetDlgItemText(IDC_ERROR_MESSAGE, m_message);
  const bool showCode = m_code != 0;
  if (showCode) SetDlgItemText(IDC_ERROR_CODE, fw::FormatString(L"%ld", static_cast<long>(m_code)));
  ::ShowWindow(GetDlgItem(IDC_ERROR_CODE_LABEL), showCode ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDC_ERROR_CODE), showCode ? SW_SHOW : SW_HIDE);
  ::ShowWindow(GetDlgItem(IDCANCEL), m_withCancel ? SW_SHOW : SW_HIDE);
  if (m_question) {
    SetDlgItemText(IDOK, fw::LoadResString(IDS_BUTTON_YES));
    SetDlgItemText(IDCANCEL, fw::LoadResString(IDS_BUTTON_NO));
  }
  LayOut(icon);
  return TRUE;
}

void ErrorDialog::LayOut(HICON icon) {
  // The template gives the units: margins and buttons as any dialog's, in
  // dialog units, so that they scale with the font and the DPI.
  RECT units = {7, 7, 50, 14};
  MapDialogRect(m_hWnd, &units);
  RECT small = {4, 4, 0, 0};
  MapDialogRect(m_hWnd, &small);
  const int marginX = units.left, marginY = units.top, buttonW = units.right, buttonH = units.bottom;
  const int gapX = small.left, gapY = small.top;

  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  RECT work = {0, 0, 1024, 768};
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
    work = monitor.rcWork;

  const SIZE iconSize = icon != nullptr ? SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)} : SIZE{0, 0};
  HWND iconControl = GetDlgItem(IDC_ERROR_ICON);
  if (icon != nullptr)
    ::SetWindowPos(iconControl, nullptr, marginX, marginY, iconSize.cx, iconSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    ::ShowWindow(iconControl, SW_HIDE);
  const int textLeft = icon != nullptr ? marginX + iconSize.cx + marginX : marginX;

  // The text wraps at the template's width; a word longer than a line
  // widens the dialog as far as half the work area.
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = SelectObject(dc, GetFont());
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  int clientWidth = Width(GetClientRect());
  RECT measured = {0, 0, clientWidth - textLeft - marginX, 0};
  DrawTextW(dc, m_message.c_str(), -1, &measured, format);
  const int widest = std::max(clientWidth, Width(work) / 2);
  if (measured.right > clientWidth - textLeft - marginX) {
    clientWidth = std::min<int>(textLeft + measured.right + marginX, widest);
    measured = RECT{0, 0, clientWidth - textLeft - marginX, 0};
    DrawTextW(dc, m_message.c_str(), -1, &measured, format);
  }
  SIZE labelSize = {0, 0};
  const std::wstring label = CWnd(GetDlgItem(IDC_ERROR_CODE_LABEL)).GetWindowText();
  GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &labelSize);
  SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);

  // A text too long for the screen is cut rather than pushing the buttons
  // off it.
  const int lineHeight = metrics.tmHeight;
  const int tallest = std::max(lineHeight, Height(work) * 2 / 3);
  const int textHeight = std::min<int>(std::max<int>(measured.bottom, lineHeight), tallest);
  const int textWidth = clientWidth - textLeft - marginX;
  // A short text stands level with the middle of the icon.
  const int textTop = textHeight < iconSize.cy ? marginY + (iconSize.cy - textHeight) / 2 : marginY;
  const UINT place = SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(GetDlgItem(IDC_ERROR_MESSAGE), nullptr, textLeft, textTop, textWidth, textHeight, place);
  int bottom = std::max<int>(textTop + textHeight, marginY + iconSize.cy);

  if (m_code != 0) {
    const int codeTop = textTop + textHeight + gapY;
    ::SetWindowPos(GetDlgItem(IDC_ERROR_CODE_LABEL), nullptr, textLeft, codeTop, labelSize.cx, lineHeight, place);
    const int valueLeft = textLeft + labelSize.cx + gapX;
    ::SetWindowPos(GetDlgItem(IDC_ERROR_CODE), nullptr, valueLeft, codeTop, clientWidth - valueLeft - marginX,
                   lineHeight, place);
    bottom = std::max(bottom, codeTop + lineHeight);
  }

  // The buttons as a message box has them: a row in the middle.
  const int count = m_withCancel ? 2 : 1;
  const int rowWidth = count * buttonW + (count - 1) * gapX;
  const int buttonsTop = bottom + marginY + gapY;
  const int rowLeft = (clientWidth - rowWidth) / 2;
  ::SetWindowPos(GetDlgItem(IDOK), nullptr, rowLeft, buttonsTop, buttonW, buttonH, place);
  if (m_withCancel)
    ::SetWindowPos(GetDlgItem(IDCANCEL), nullptr, rowLeft + buttonW + gapX, buttonsTop, buttonW, buttonH, place);

  RECT window = {0, 0, clientWidth, buttonsTop + buttonH + marginY};
  AdjustWindowRectEx(&window, static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)));
  SetWindowPos(m_hWnd, nullptr, 0, 0, Width(window), Height(window),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
