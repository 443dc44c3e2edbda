/*
 * Keeps one function pointer per prompt and calls it when one is set, with a fallback otherwise.
 * The station password and confirm runners start null and are filled at start-up, while the
 * network password runner starts at CNetworkPasswordDlg::Run. Setting a null runner brings the
 * fallback back.
 */
#include "setup-assistant/app/WizardPrompts.h"

#include "setup-assistant/app/NetworkDialogs.h"
#include "setup-assistant/app/WizardLog.h"
#include "setup-assistant/app/WizardMessages.h"

namespace {

BaseStationPasswordDialogRunner gBaseStationPassword = nullptr;
NetworkPasswordDialogRunner gNetworkPassword = &CNetworkPasswordDlg::Run;
ConfirmDialogRunner gConfirm = nullptr;

}  // namespace

void SetBaseStationPasswordDialogRunner(BaseStationPasswordDialogRunner runner) { gBaseStationPassword = runner; }
void SetNetworkPasswordDialogRunner(NetworkPasswordDialogRunner runner) { gNetworkPassword = runner; }
void SetConfirmDialogRunner(ConfirmDialogRunner runner) { gConfirm = runner; }

// With no runner the prompt answers IDCANCEL and leaves *password as it came in.
INT_PTR RunBaseStationPasswordDialog(HWND parent, const std::wstring& station, std::wstring* password) {
  if (gBaseStationPassword != nullptr) return gBaseStationPassword(parent, station, password);
  WizardLog(L"RunBaseStationPasswordDialog: no password dialog in this program");
  return IDCANCEL;
}

INT_PTR RunNetworkPasswordDialog(HWND parent, const std::wstring& network, uint32_t securityLevel,
                                 std::wstring* password) {
  if (gNetworkPassword != nullptr) return gNetworkPassword(parent, network, securityLevel, password);
  WizardLog(L"RunNetworkPasswordDialog: no network password dialog in this program");
  return IDCANCEL;
}

// The fallback ignores the captions and asks in an OK/Cancel message box; any answer other than
// IDOK, including 0 for a box that could not be shown, becomes IDCANCEL.
INT_PTR RunConfirmDialog(HWND parent, const std::wstring& text, const std::wstring& cancelCaption,
                         const std::wstring& okCaption) {
  if (gConfirm != nullptr) return gConfirm(parent, text, cancelCaption, okCaption);
  return WizardMessageBoxText(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? IDOK : IDCANCEL;
}
