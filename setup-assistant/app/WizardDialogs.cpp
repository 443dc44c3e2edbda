/*
 * Implements the wizard's three small modal dialogs and plugs the station password prompt and the
 * confirm question, with the detection wait, into the prompt hooks. The anonymous runners wrap the
 * caller's HWND in a borrowed CWnd, run the dialog and fold every result into IDOK or IDCANCEL.
 * The password dialog moves its text through DDX. The passwords dialog reads a CBaseStation held
 * by reference. The confirm dialog takes its button captions from the string table when the caller
 * gives none.
 */
#include "setup-assistant/app/WizardDialogs.h"

#include "basestation/core/CBaseStation.h"
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/NetworkDetectionProgressDlg.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/ui/PageLayout.h"

namespace {

// Both constants go to the password edit's SetUp in the dialog's constructor.
const int kStationPasswordBytes = 32;
const wchar_t kForbiddenInPasswords[] = L"%\\";

// A thin wrapper of the owner for the dialogs' constructors.
class OwnerWnd {
 public:
  // The CWnd only borrows the handle: the destructor detaches it before the wrapper ends, and
  // get() gives null for a null handle, so the dialog then has no parent.
  explicit OwnerWnd(HWND hwnd) : m_wnd(hwnd) {}
  ~OwnerWnd() { m_wnd.Detach(); }
  CWnd* get() { return m_wnd.m_hWnd != nullptr ? &m_wnd : nullptr; }

 private:
  CWnd m_wnd;
};

// *password is both the text shown first and, only on IDOK, the typed result; any other DoModal
// result, errors included, becomes IDCANCEL and leaves *password unchanged.
INT_PTR RunStationPassword(HWND parent, const std::wstring& station, std::wstring* password) {
  OwnerWnd owner(parent);
  CBaseStationPasswordDlg dialog(station, *password, owner.get());
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) *password = dialog.GetPassword();
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR RunConfirm(HWND parent, const std::wstring& text, const std::wstring& cancelCaption,
                   const std::wstring& okCaption) {
  // Any result other than IDOK, including a dialog that failed to open, is reported as IDCANCEL.
  OwnerWnd owner(parent);
  CGenericConfirmDialog dialog(text, cancelCaption, okCaption, owner.get());
  return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

}  // namespace

// ------------------------------------------------------------ password prompt

CBaseStationPasswordDlg::CBaseStationPasswordDlg(const std::wstring& station, const std::wstring& password,
                                                 CWnd* parent)
    : CDialog(IDD_BASESTATION_PASSWORD, parent), m_station(station), m_password(password) {
  // The factory password is what was just refused: the user types anew.
  if (fw::ToU16(m_password) == kDefaultStationPassword) m_password.clear();
  // Set up in the constructor; DoDataExchange attaches m_edit to the control when the dialog
  // opens.
  m_edit.SetUp(kStationPasswordBytes, kForbiddenInPasswords, TRUE);
  BindControl(EN_CHANGE, IDC_STATION_PASSWORD, [this] { UpdateOkButton(); });
}

// DDX_Control attaches the edit; DDX_Text puts m_password into it at start-up and reads it back on
// UpdateData(TRUE).
void CBaseStationPasswordDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_STATION_PASSWORD, m_edit);
  DDX_Text(dx, IDC_STATION_PASSWORD, m_password);
}

BOOL CBaseStationPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Two stations may be asked about in one run (the one extended and the
  // one that extends it): the user learns which password is wanted.
  if (!m_station.empty())
    SetDlgItemText(IDC_STATION_PASSWORD_PROMPT, fw::FormatResString(IDS_STATION_PASSWORD_PROMPT, m_station.c_str()));
  // Runs after the base OnInitDialog has filled the edit, so OK starts enabled only when a
  // password was given.
  UpdateOkButton();
  ::SetFocus(GetDlgItem(IDC_STATION_PASSWORD));
  ::SendMessageW(GetDlgItem(IDC_STATION_PASSWORD), EM_SETSEL, 0, -1);
  // FALSE because focus was set here; the whole text is selected so typing replaces it.
  return FALSE;
}

void CBaseStationPasswordDlg::UpdateOkButton() {
  ::EnableWindow(GetDlgItem(IDOK), ::GetWindowTextLengthW(GetDlgItem(IDC_STATION_PASSWORD)) > 0);
}

void CBaseStationPasswordDlg::OnOK() {
  // Enter reaches here even while OK is disabled.
  if (!::IsWindowEnabled(GetDlgItem(IDOK))) return;
  // A failed data exchange leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  CDialog::OnOK();
}

// ------------------------------------------------------------ the passwords

CShowPasswordDlg::CShowPasswordDlg(const CBaseStation& station, uint32_t productId, CWnd* parent)
    : CDialog(IDD_SHOW_PASSWORDS, parent), m_station(station), m_productId(productId) {}

// The model name is the compact one for product id 102 and the large one for any other id; it is
// formatted into the station label.
BOOL CShowPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::wstring model = fw::LoadResString(m_productId == 102 ? IDS_MODEL_NAME_COMPACT : IDS_MODEL_NAME_LARGE);
  SetDlgItemText(IDC_SHOW_STATION_LABEL,
                 WithAccessKey(fw::FormatString(fw::LoadResString(IDS_MODEL_PASSWORD_LABEL).c_str(), model.c_str()),
                               L"Password"));
  SetDlgItemText(IDC_SHOW_STATION_PASSWORD, fw::ToWide(m_station.m_newPassword));
  SetDlgItemText(IDC_SHOW_NETWORK_PASSWORD, fw::ToWide(m_station.m_networkKey));
  if (m_station.m_securityLevel == kSecLevelNone) {
    // No network password: its rows go, and the dialog closes up over them
    // (around its centre, where it was placed).
    ShowControls(m_hWnd, {IDC_SHOW_NETWORK_LABEL, IDC_SHOW_NETWORK_PASSWORD}, false);
    // Hidden controls keep their place, so the label's rect still marks where the network rows
    // began.
    const RECT label = GetControlScreenRect(m_hWnd, IDC_SHOW_NETWORK_LABEL);
    const RECT ok = GetControlScreenRect(m_hWnd, IDOK);
    // gap is the height taken by the network rows: OK moves up to the label's top, and the window
    // loses gap in height while its top moves down by half, e.g. gap 40 gives 40 less height and a
    // top 20 lower.
    const int gap = ok.top - label.top;
    MoveControlTo(m_hWnd, IDOK, RECT{ok.left, label.top, ok.right, label.top});
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, window.left, window.top + gap / 2, window.right - window.left,
                   window.bottom - window.top - gap, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::SetFocus(GetDlgItem(IDOK));
  // FALSE because focus was put on OK.
  return FALSE;
}

// ------------------------------------------------------------ OK or Cancel

CGenericConfirmDialog::CGenericConfirmDialog(const std::wstring& text, const std::wstring& cancelCaption,
                                             const std::wstring& okCaption, CWnd* parent)
    : CDialog(IDD_GENERIC_CONFIRM, parent),
      m_text(text),
      m_cancelCaption(cancelCaption.empty() ? fw::LoadResString(IDS_CONFIRM_CANCEL) : cancelCaption),
      m_okCaption(okCaption.empty() ? fw::LoadResString(IDS_CONFIRM_OK) : okCaption) {}

// The captions are written to the buttons at start-up; OnOK and OnCancel read them back with
// UpdateData(TRUE).
void CGenericConfirmDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDOK, m_okCaption);
  DDX_Text(dx, IDCANCEL, m_cancelCaption);
}

// The text is set before the base OnInitDialog runs the data exchange; an empty text keeps the
// template's.
BOOL CGenericConfirmDialog::OnInitDialog() {
  if (!m_text.empty()) SetDlgItemText(IDC_CONFIRM_TEXT, m_text);
  return CDialog::OnInitDialog();
}

void CGenericConfirmDialog::OnOK() {
  UpdateData(TRUE);
  CDialog::OnOK();
}

void CGenericConfirmDialog::OnCancel() {
  UpdateData(TRUE);
  CDialog::OnCancel();
}

// Each runner replaces a prompt's fallback; the network password prompt keeps its own default.
void InstallWizardDialogs() {
  SetWaitDialogRunner(&CNetworkDetectionProgressDlg::Run);
  SetBaseStationPasswordDialogRunner(&RunStationPassword);
  SetConfirmDialogRunner(&RunConfirm);
}
