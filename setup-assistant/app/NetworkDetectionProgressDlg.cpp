#include "setup-assistant/app/NetworkDetectionProgressDlg.h"

#include <commctrl.h>

#include "framework/Strings.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/lib/WizardClock.h"

namespace {

const UINT_PTR kTickTimer = 1001;

struct WaitKind {
  UINT title;
  UINT text;
};

bool KindTexts(int kind, WaitKind* out) {
  switch (kind) {
    case 1: *out = {IDS_WAIT_TITLE_NETWORKS, IDS_WAIT_TEXT_NETWORKS}; return true;
    case 2: *out = {IDS_WAIT_TITLE_STATIONS, IDS_WAIT_TEXT_STATIONS}; return true;
    case 3: *out = {IDS_WAIT_TITLE_CONNECTING, IDS_WAIT_TEXT_CONNECTING}; return true;
    case 4: *out = {IDS_WAIT_TITLE_RESTARTING, IDS_WAIT_TEXT_RESTARTING}; return true;
    case 5: *out = {IDS_WAIT_TITLE_READING, IDS_WAIT_TEXT_READING}; return true;
    case 6: *out = {IDS_WAIT_TITLE_WRITING, IDS_WAIT_TEXT_WRITING}; return true;
    case 7: *out = {IDS_WAIT_TITLE_FIRMWARE, IDS_WAIT_TEXT_FIRMWARE}; return true;
    default: return false;
  }
}

}  // namespace

CNetworkDetectionProgressDlg::CNetworkDetectionProgressDlg(const std::wstring& parameter, int kind, CWnd* parent,
                                                           WaitPoll poll, void* context)
    : CDialog(IDD_WAIT, parent),
      m_kind(kind),
      m_parameter(parameter),
      m_poll(poll),
      m_context(context),
      m_maxTicks(1),
      m_titleId(0),
      m_textId(0),
      m_ticks(0),
      m_unknownKind(true),
      m_untilDone(false) {
  WaitKind texts;
  if (KindTexts(kind, &texts)) {
    m_unknownKind = false;
    m_titleId = texts.title;
    m_textId = texts.text;
    m_maxTicks = WaitKindTicks(kind);
  }
  BindMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    OnTimer(static_cast<UINT_PTR>(id));
    return 0;
  });
}

BOOL CNetworkDetectionProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CConfigSheet* sheet = CConfigSheet::GetGlobal()) sheet->StartProgressStrip();
  HWND bar = GetDlgItem(IDC_WAIT_PROGRESS);
  ::SendMessageW(bar, PBM_SETRANGE32, 0, 10 * m_maxTicks);
  ::SendMessageW(bar, PBM_SETSTEP, 10, 0);
  ::SendMessageW(bar, PBM_SETPOS, 0, 0);
  if (!m_unknownKind) {
    SetWindowText(fw::LoadResString(m_titleId));
    SetDlgItemText(IDC_WAIT_TEXT, fw::FormatString(fw::LoadResString(m_textId).c_str(), m_parameter.c_str()));
    ::EnableWindow(GetDlgItem(IDCANCEL), FALSE);
  }
  SetTimer(kTickTimer, WizardMs(100));
  return TRUE;
}

void CNetworkDetectionProgressDlg::OnTimer(UINT_PTR id) {
  if (id != kTickTimer) return;
  ++m_ticks;
  HWND bar = GetDlgItem(IDC_WAIT_PROGRESS);
  ::SendMessageW(bar, PBM_STEPIT, 0, 0);
  CConfigSheet* sheet = CConfigSheet::GetGlobal();
  if (sheet != nullptr) sheet->StepProgressStrip();
  // The user has ended the wizard: a wait that no operation holds has
  // nothing left to wait for.
  if (!m_untilDone && sheet != nullptr && sheet->RunEnded()) {
    Finish();
    return;
  }
  if (m_poll != nullptr && !m_poll(m_context)) {
    Finish();
    return;
  }
  if (m_ticks >= m_maxTicks) {
    if (m_untilDone && m_poll != nullptr) {
      // The work is still running: start the bar again rather than leave
      // it while the work goes on using what its owner keeps.
      m_ticks = 0;
      ::SendMessageW(bar, PBM_SETPOS, 0, 0);
      return;
    }
    Finish();
  }
}

void CNetworkDetectionProgressDlg::Finish() {
  KillTimer(kTickTimer);
  ::SendMessageW(GetDlgItem(IDC_WAIT_PROGRESS), PBM_SETPOS, 10 * m_maxTicks, 0);
  // The full bar stays a moment, so that the user sees the wait end.
  Sleep(WizardMs(500));
  m_ticks = 0;
  // Nothing is busy any more: the strip goes with the dialog.
  if (CConfigSheet* sheet = CConfigSheet::GetGlobal()) sheet->ShowProgressStrip(FALSE);
  EndDialog(IDOK);
}

void CNetworkDetectionProgressDlg::OnCancel() {
  // Escape and the close box come here too: a known kind is not cancelled.
  if (!m_unknownKind) return;
  KillTimer(kTickTimer);
  if (CConfigSheet* sheet = CConfigSheet::GetGlobal()) sheet->ShowProgressStrip(FALSE);
  CDialog::OnCancel();
}

INT_PTR CNetworkDetectionProgressDlg::Run(const WaitDialogRequest& request) {
  CWnd parent(request.parent);
  CNetworkDetectionProgressDlg dialog(request.parameter, request.kind, request.parent ? &parent : nullptr,
                                      request.poll, request.context);
  dialog.SetMaxTicks(request.maxTicks);
  dialog.SetUntilDone(request.untilDone);
  const INT_PTR result = dialog.DoModal();
  parent.Detach();
  return result;
}
