#include "admin-utility/app/ProgressDialog.h"

#include "framework/Strings.h"
#include "resources/admin-utility/resource.h"

ProgressDialog::ProgressDialog(CWnd* parent)
    : CDialog(IDD_PROGRESS, parent), m_endCount(0), m_textId(0), m_noCancel(false), m_window(nullptr) {
  BindMessage(WM_OPERATION_DONE, [this](WPARAM, LPARAM) -> LRESULT {
    OnOperationDone();
    return 0;
  });
  BindMessage(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
    m_window.store(nullptr);
    return Default();
  });
}

INT_PTR ProgressDialog::Run(UINT textId, bool noCancel) {
  m_textId = textId;
  m_noCancel = noCancel;
  return DoModal();
}

void ProgressDialog::NotifyDone() {
  if (InterlockedIncrement(&m_endCount) != 1) return;
  // Before the window exists there is nobody to tell: OnInitDialog sees the
  // count instead. The window is published before the count is read there,
  // so one of the two always notices.
  HWND window = m_window.load();
  if (window != nullptr) ::PostMessageW(window, WM_OPERATION_DONE, 0, 0);
}

BOOL ProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_window.store(m_hWnd);
  if (InterlockedCompareExchange(&m_endCount, 0, 0) > 0) {
    // The operation finished between the runner's first wait and now.
    EndDialog(1);
    return TRUE;
  }
  if (m_textId != 0) {
    std::wstring text = fw::LoadResString(m_textId);
    if (!text.empty()) SetDlgItemText(IDC_PROGRESS_TEXT, text);
  }
  if (m_noCancel) {
    HWND cancel = GetDlgItem(IDCANCEL);
    if (cancel != nullptr) ::ShowWindow(cancel, SW_HIDE);
  }
  return TRUE;
}

void ProgressDialog::OnOK() {
  // Enter must not look like the end of the operation.
}

void ProgressDialog::OnCancel() {
  // Escape and the close box arrive here too; without a Cancel button the
  // operation cannot be cancelled at all.
  if (m_noCancel) return;
  if (InterlockedIncrement(&m_endCount) == 1) EndDialog(IDCANCEL);
}

void ProgressDialog::OnOperationDone() { EndDialog(1); }
