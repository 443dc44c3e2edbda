// Dialog data exchange: a dialog's DoDataExchange ties members to controls,
// and UpdateData runs it in one direction:
//
//   void DoDataExchange(CDataExchange* dx) override {
//     DDX_Control(dx, IDC_SECRET, m_secretEdit);   // binds the wrapper once
//     DDX_Text(dx, IDC_NAME, m_name);
//     DDV_MaxChars(dx, m_name, 64);                 // limits the edit, checks on save
//     DDX_Check(dx, IDC_ENABLED, m_enabled);
//     DDX_CBIndex(dx, IDC_MODE, m_mode);
//   }
//
// UpdateData(FALSE) fills the controls (CDialog::OnInitDialog does so),
// UpdateData(TRUE) reads and validates them. A validation failure shows one
// message, puts the focus on the control and makes UpdateData answer FALSE;
// the exchanges after it are skipped.
#pragma once

#include <windows.h>

#include <string>

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control of `id`, remembered as the one a failure focuses.
  HWND PrepareCtrl(int id);
  HWND LastControl() const { return m_lastControl; }
  // Marks the exchange failed and focuses the last control.
  void Fail();
  bool Failed() const { return m_failed; }

 private:
  HWND m_lastControl;
  bool m_failed;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::wstring& value);
// Whole decimal numbers; anything else fails with a message on save.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Loading sets the last control's text limit; saving refuses longer text.
void DDV_MaxChars(CDataExchange* dx, const std::wstring& value, int maxChars);
