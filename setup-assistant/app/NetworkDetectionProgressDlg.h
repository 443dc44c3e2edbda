#pragma once
// CNetworkDetectionProgressDlg: the wizard's modal wait. A timer of 100 ms
// on the wizard's clock steps its bar and the sheet's progress strip and
// asks the poll callback whether to keep waiting; the kind (1-7) gives the
// title, the text and the tick limit. Waits of a known kind cannot be
// cancelled: what they wait for ends them, or their time does.
#include <windows.h>

#include <string>

#include "framework/Dialog.h"
#include "setup-assistant/app/WaitDialog.h"

class CNetworkDetectionProgressDlg : public CDialog {
 public:
  CNetworkDetectionProgressDlg(const std::wstring& parameter, int kind, CWnd* parent, WaitPoll poll,
                               void* context);

  // The bar wraps at the tick limit instead of ending the wait: only the
  // poll ends it (waits on work that still uses what the waiter owns).
  void SetUntilDone(bool untilDone) { m_untilDone = untilDone; }
  void SetMaxTicks(int ticks) {
    if (ticks > 0) m_maxTicks = ticks;
  }
  int GetMaxTicks() const { return m_maxTicks; }
  int GetTickCount() const { return m_ticks; }
  bool IsUnknownKind() const { return m_unknownKind; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  // No button is drawn as default: Enter (which the dialog manager sends as
  // OK) must not end the wait as though what it waits for had come.
  void OnOK() override {}

  // The runner the wizard's waits go through (SetWaitDialogRunner).
  static INT_PTR Run(const WaitDialogRequest& request);

 private:
  void OnTimer(UINT_PTR id);
  void Finish();

  int m_kind;
  std::wstring m_parameter;
  WaitPoll m_poll;
  void* m_context;
  int m_maxTicks;
  UINT m_titleId;
  UINT m_textId;
  int m_ticks;
  bool m_unknownKind;
  bool m_untilDone;
};
