/*
 * Dialog windows built from a template, either a resource or a copy kept in memory.
 * CreateFromTemplate loads the bytes and lets PrepareTemplate restyle them. It then creates the
 * window inside the create hook, which binds it to the object, so messages arrive through
 * WindowProc. WM_INITDIALOG runs InitDialog, which fills lists from dialog-init data, calls
 * OnInitDialog and may centre the window. DoModal disables the owner and pumps messages itself
 * until EndDialog clears m_modalRunning; UpdateData wraps DoDataExchange in a CDataExchange.
 */
#include "framework/Dialog.h"

#include <cstring>

#include "framework/DialogInit.h"
#include "framework/ExceptionBarrier.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"

namespace {
// The system's predefined dialog class name, handed to the create hook.
const wchar_t kDialogClass[] = L"#32770";

// A DLGTEMPLATEEX begins with dlgVer 1 and signature 0xFFFF, stored little-endian, so its bytes
// are 01 00 FF FF.
bool IsExtendedTemplate(const std::vector<BYTE>& data) {
  return data.size() >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
}

// memcpy reads a possibly unaligned DWORD from the byte buffer.
DWORD Read32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

void Write32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
}  // namespace

CDialog::CDialog() : CDialog(0, nullptr) {}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId),
      m_pParentWnd(parent),
      m_modal(false),
      m_modalRunning(false),
      m_modalResult(-1) {}

CDialog::~CDialog() = default;

void CDialog::SetTemplate(const void* dlgTemplate, size_t size) {
  const BYTE* p = static_cast<const BYTE*>(dlgTemplate);
  m_memoryTemplate.assign(p, p + size);
}

// DLGTEMPLATEEX has exStyle at offset 8 and style at 12, so it needs 16 bytes. DLGTEMPLATE has
// style at 0 and exStyle at 4, so it needs 8. Too short a template answers false and leaves both
// outputs untouched.
bool CDialog::GetTemplateStyles(const std::vector<BYTE>& data, DWORD* style, DWORD* exStyle) {
  if (IsExtendedTemplate(data)) {
    if (data.size() < 16) return false;
    *exStyle = Read32(&data[8]);
    *style = Read32(&data[12]);
    return true;
  }
  if (data.size() < 8) return false;
  *style = Read32(&data[0]);
  *exStyle = Read32(&data[4]);
  return true;
}

bool CDialog::SetTemplateStyles(std::vector<BYTE>& data, DWORD style, DWORD exStyle) {
  if (IsExtendedTemplate(data)) {
    if (data.size() < 16) return false;
    Write32(&data[8], exStyle);
    Write32(&data[12], style);
    return true;
  }
  if (data.size() < 8) return false;
  Write32(&data[0], style);
  Write32(&data[4], exStyle);
  return true;
}

void CDialog::PrepareTemplate(std::vector<BYTE>&) {}

// Template id 0 selects the in-memory copy; false when the chosen source yields no bytes.
bool CDialog::LoadTemplate(std::vector<BYTE>& data) const {
  if (m_nIDTemplate == 0) {
    data = m_memoryTemplate;
    return !data.empty();
  }
  fw::ResourceBytes bytes = fw::LoadResourceBytes(MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
  if (bytes.empty()) return false;
  const BYTE* p = static_cast<const BYTE*>(bytes.data);
  data.assign(p, p + bytes.size);
  return true;
}

INT_PTR CALLBACK CDialog::StubDialogProc(HWND, UINT, WPARAM, LPARAM) {
  // Every message reaches the bound object through the window procedure;
  // the dialog manager's own handling is the default.
  return FALSE;
}

// Fails when the object already has a window. The hook calls bracket creation so the window's
// first messages already reach this object.
HWND CDialog::CreateFromTemplate(HWND parent) {
  std::vector<BYTE> data;
  if (IsBound() || !LoadTemplate(data)) return nullptr;
  PrepareTemplate(data);
  m_ownsWindow = true;
  BeginCreateHook(this, kDialogClass);
  HWND hwnd = CreateDialogIndirectParamW(AfxGetResourceHandle(),
                                         reinterpret_cast<const DLGTEMPLATE*>(data.data()), parent,
                                         &CDialog::StubDialogProc, 0);
  EndCreateHook();
  return hwnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  if (parent) m_pParentWnd = parent;
  m_modal = false;
  HWND hwnd = CreateFromTemplate(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
  return hwnd != nullptr;
}

BOOL CDialog::CreateIndirect(CWnd* parent) {
  if (parent) m_pParentWnd = parent;
  m_modal = false;
  return CreateFromTemplate(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr) != nullptr;
}

// The owner is the parent, else the main window, else the active window, reduced to its top-level
// root.
INT_PTR CDialog::DoModal() {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (owner == nullptr) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->m_hWnd : GetActiveWindow();
  }
  if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
  // True only when this call does the disabling, so an owner already disabled by an outer modal
  // dialog is left disabled on exit.
  bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);

  m_modal = true;
  m_modalRunning = true;
  m_modalResult = -1;
  // The owner is disabled before the dialog exists: OnInitDialog already
  // runs in the modal state.
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  HWND hwnd = CreateFromTemplate(owner);
  if (hwnd == nullptr) {
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    m_modal = false;
    m_modalRunning = false;
    return -1;
  }
  // OnInitDialog may already have called EndDialog or destroyed the window; in that case nothing
  // is shown.
  if (m_modalRunning && IsWindow(hwnd)) {
    ::ShowWindow(hwnd, SW_SHOW);
    ::SetForegroundWindow(hwnd);
  }
  MSG msg;
  while (m_modalRunning && IsWindow(hwnd)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT's wParam holds the exit code, which is posted again unchanged.
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      break;
    }
    if (got == -1) break;
    if (!AfxPreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner takes activation back before the dialog goes, so that the
  // system does not activate some other program's window meanwhile.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    // Hiding first keeps the dialog from flashing while activation moves to the owner.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (owner != nullptr && GetActiveWindow() == hwnd) SetActiveWindow(owner);
    ::DestroyWindow(hwnd);
  } else if (owner != nullptr && disabledOwner) {
    SetActiveWindow(owner);
  }
  m_modal = false;
  m_modalRunning = false;
  return m_modalResult;
}

// When modal, EndDialog only records the result and stops the loop, and DoModal destroys the
// window. The WM_NULL post wakes a waiting GetMessage so the loop sees the cleared flag at once.
void CDialog::EndDialog(INT_PTR result) {
  if (m_modal) {
    m_modalResult = result;
    m_modalRunning = false;
    if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wake the loop
    return;
  }
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return InitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::InitDialog() {
  fw::ExecuteDialogInit(m_hWnd, m_nIDTemplate);
  // Taken before OnInitDialog so that a dialog which moves itself can be recognised afterwards.
  const RECT before = GetWindowRect();
  const BOOL result = OnInitDialog();
  // OnInitDialog may have destroyed the window.
  if (m_hWnd == nullptr) return result;
  // Without this a dialog opens where its template's coordinates put it:
  // over the top-left corner of its owner (covering the owner's menu), or
  // in the corner of the screen.
  const DWORD style = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
  const RECT after = GetWindowRect();
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // Centres only a top-level dialog that is still hidden, that OnInitDialog did not move, and
  // whose owner is absent or disabled.
  if ((style & (WS_CHILD | WS_VISIBLE)) == 0 && after.left == before.left && after.top == before.top &&
      (owner == nullptr || !::IsWindowEnabled(owner)) && CheckAutoCenter())
    CenterWindow();
  return result;
}

BOOL CDialog::CheckAutoCenter() { return TRUE; }

// The message map is tried first. lParam 0 means a menu or accelerator, which counts with any
// code; a control notification other than BN_CLICKED is not handled here.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (lParam != 0 && code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are candidates for dialog navigation.
  if (m_hWnd == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) return FALSE;  // the top-level dialog does it
  // Messages for windows outside this dialog are left to their own windows.
  if (msg->hwnd != m_hWnd && !IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return IsDialogMessageW(m_hWnd, msg);
}
