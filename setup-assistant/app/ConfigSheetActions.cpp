// The wizard's long steps (IWizardActions): joining networks, reading with
// the password attempts, the firmware check, writing and extending. They
// are members of the sheet and run inside its transitions; the order, the
// fall-backs and the nodes are WizardActionSteps' (lib/WizardSteps.h), the
// work is the station manager's, and the sheet answers for the user.
#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/CBaseStationManager.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/PageText.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/app/WizardPrompts.h"
#include "setup-assistant/lib/WizardSteps.h"

namespace {

// The wait kind that WaitForRestart passes to RunWaitDialog.
const int kWaitRestarting = 4;

// Both conversions copy the text one code unit at a time, with no re-encoding, so a wide string
// and a UTF-16 string hold the same units.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// What the steps ask of the sheet and the user.
class SheetStepHost : public IStepHost {
 public:
  // Adapts the steps' UTF-16 interface to the sheet's wide-string calls. It holds only a reference
  // to the sheet, so it must not outlive the sheet.
  explicit SheetStepHost(CConfigSheet& sheet) : m_sheet(sheet) {}

  CBaseStation* SelectedStation(const std::wstring& node) override { return m_sheet.SelectedStation(node); }
  // False when no page was made for the node, so a rescan is only seen on a page that exists.
  bool RescanRequested(const std::wstring& node) override {
    CConfigPage* page = m_sheet.FindPage(node);
    return page != nullptr && page->GetRescanRequest();
  }
  // When nothing is stored, *password is left as it was and the step gets false.
  bool GetStoredPassword(const CBaseStation* station, std::u16string* password) override {
    std::wstring stored;
    if (!m_sheet.GetStoredPassword(station, &stored)) return false;
    *password = U16(stored);
    return true;
  }
  bool RememberPassword(const CBaseStation* station, const std::u16string& password) override {
    const std::wstring text = Wide(password);
    return m_sheet.RememberPassword(station, text.c_str()) != FALSE;
  }
  // The dialog starts with the current text. On cancel, *password keeps its old value and false is
  // returned.
  bool AskBaseStationPassword(const CBaseStation& station, std::u16string* password) override {
    std::wstring text = Wide(*password);
    if (!m_sheet.AskBaseStationPassword(station, &text)) return false;
    *password = U16(text);
    return true;
  }
  // Yes gives another password attempt; any other answer ends the attempts.
  bool AskTryPasswordAgain() override {
    return WizardMessageBox(IDS_PASSWORD_INCORRECT, MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  // Product id 102 takes the compact model name and any other id takes the large one.
  bool AskInstallFirmware(const CBaseStation& station) override {
    const std::wstring model =
        fw::LoadResString(station.m_productId == 102 ? IDS_MODEL_NAME_COMPACT : IDS_MODEL_NAME_LARGE);
    // Without built-in firmware the user is only told, and false means nothing is installed.
    if (!CBaseStationManager::HasDefaultFirmware(station.m_productId)) {
      // Nothing to offer: the user learns why the firmware stays as it is.
      m_sheet.LogLine(L"CheckBaseStationFWCurrent: no built-in firmware for this product");
      WizardMessageBoxText(fw::FormatString(fw::LoadResString(IDS_NO_BUILT_IN_FIRMWARE).c_str(),
                                            Wide(station.m_minimumFirmware).c_str(), model.c_str()),
                           MB_OK | MB_ICONINFORMATION);
      return false;
    }
    const std::wstring text = fw::FormatString(fw::LoadResString(IDS_FIRMWARE_NEWER).c_str(),
                                               Wide(station.m_minimumFirmware).c_str(), model.c_str());
    // True only when the confirm dialog returns IDOK.
    return RunConfirmDialog(m_sheet.m_hWnd, text, fw::LoadResString(IDS_CONFIRM_CANCEL),
                            fw::LoadResString(IDS_CONFIRM_OK)) == IDOK;
  }
  // A null station gives the wait dialog an empty name instead of failing.
  void WaitForRestart(CBaseStation* station) override {
    WaitDialogRequest request;
    request.kind = kWaitRestarting;
    request.parameter = station != nullptr ? Wide(station->m_name) : std::wstring();
    request.parent = m_sheet.m_hWnd;
    RunWaitDialog(request);
  }
  void LogLine(const std::wstring& line) override { m_sheet.LogLine(line); }
  bool RunEnded() override { return m_sheet.RunEnded(); }
  // Three cases: status 0 says the settings were kept. A nonzero status with the run ended during
  // the write warns that the write was cut. Any other nonzero status says nothing.
  void TellWriteEnded(const CBaseStation& station, int32_t status) override {
    if (status == 0) {
      TellSettingsKept(station);
      return;
    }
    // Ended before the write itself began (while the station was read for
    // it): nothing of it reached the station.
    if (!m_sheet.EndedWhileWriting()) return;
    Tell(IDS_ENDED_WRITE_CUT, station, MB_ICONWARNING);
  }
  void TellSettingsKept(const CBaseStation& station) override {
    Tell(IDS_ENDED_SETTINGS_KEPT, station, MB_ICONINFORMATION);
  }

 private:
  // Fills the resource string's single format argument with the station's prompt name and shows it
  // with only an OK button.
  void Tell(UINT text, const CBaseStation& station, UINT icon) {
    WizardMessageBoxText(fw::FormatString(fw::LoadResString(text).c_str(), StationNameForPrompt(station).c_str()),
                         MB_OK | icon);
  }

  CConfigSheet& m_sheet;
};

// The steps over this sheet: made for each call, they keep nothing.
template <class F>
std::wstring RunSteps(CConfigSheet& sheet, F step) {
  // The host and steps are locals rebuilt on every call. The station manager must exist, since it
  // is dereferenced here.
  SheetStepHost host(sheet);
  WizardActionSteps steps(sheet.Engine(), *sheet.GetStationManager(), host);
  return step(steps);
}

}  // namespace

// Each long step captures its arguments by reference. This is sound because the lambda runs and
// returns before RunSteps does.
std::wstring CConfigSheet::CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* station) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.CheckBaseStationFWCurrent(calling, station); });
}

std::wstring CConfigSheet::ProceedFromIntro(const std::wstring& node) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.ProceedFromIntro(node); });
}

std::wstring CConfigSheet::ProceedFromNetworkChoice(const std::wstring& node) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.ProceedFromNetworkChoice(node); });
}

std::wstring CConfigSheet::ReadSelectedBaseStation(const std::wstring& node) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.ReadSelectedBaseStation(node); });
}

// The main and remote stations pass through unchanged; any check on them is left to the steps.
std::wstring CConfigSheet::ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                                     CBaseStation* remote) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.ExtendFromMainBaseStation(calling, main, remote); });
}

std::wstring CConfigSheet::WriteAndProceed(CBaseStation* station, bool join, const std::wstring& calling,
                                           const std::wstring& next) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.WriteAndProceed(station, join, calling, next); });
}

// The join variant takes only the station; its nodes come from the steps themselves.
std::wstring CConfigSheet::WriteJoinAndProceed(CBaseStation* station) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.WriteJoinAndProceed(station); });
}

std::wstring CConfigSheet::ConnectToNetworkToExtend(CBaseStation* station) {
  return RunSteps(*this, [&](WizardActionSteps& s) { return s.ConnectToNetworkToExtend(station); });
}

// The dialog edits a copy, so a cancel leaves the caller's text untouched. A result other than
// IDOK counts as a cancel.
BOOL CConfigSheet::AskBaseStationPassword(const CBaseStation& station, std::wstring* password) {
  std::wstring typed = *password;
  if (RunBaseStationPasswordDialog(m_hWnd, StationNameForPrompt(station), &typed) != IDOK) return FALSE;
  *password = typed;
  return TRUE;
}

// The security level goes to the dialog unchanged. As with the station password, the caller's text
// changes only when the dialog returns IDOK.
BOOL CConfigSheet::AskNetworkPassword(const std::wstring& network, uint32_t securityLevel, std::wstring* password) {
  std::wstring typed = *password;
  if (RunNetworkPasswordDialog(m_hWnd, network, securityLevel, &typed) != IDOK) return FALSE;
  *password = typed;
  return TRUE;
}
