// ProgressDialog: the modal window shown while an operation runs longer than
// the runner's first wait. It ends in one of two ways, whichever comes first:
// the operation finishes (the worker calls NotifyDone) or the user presses
// Cancel. The loser of that race changes nothing.
#pragma once

#include <windows.h>

#include <atomic>

#include "framework/Dialog.h"

// Posted by the worker (through NotifyDone) to the dialog's window.
#ifndef WM_OPERATION_DONE
#define WM_OPERATION_DONE 0x500
#endif

class ProgressDialog : public CDialog {
 public:
  // The owner is the parent when given, else the application's main window.
  explicit ProgressDialog(CWnd* parent = nullptr);

  // Shows the dialog until the operation ends or the user cancels. textId is
  // a string-table id (0 keeps the template's text); noCancel hides Cancel.
  // Returns 1 when the operation ended first, IDCANCEL when the user
  // cancelled first, -1 when the dialog could not be shown.
  INT_PTR Run(UINT textId, bool noCancel);

  // Called on the worker thread once the operation has finished, while the
  // runner guarantees that the object still exists.
  void NotifyDone();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnOperationDone();

  // Bumped by the first of "cancel" and "done" and by any later one; only
  // the first bump ends the dialog.
  volatile LONG m_endCount;
  UINT m_textId;
  bool m_noCancel;
  // The window once it can take WM_OPERATION_DONE; read by the worker.
  std::atomic<HWND> m_window;
};
