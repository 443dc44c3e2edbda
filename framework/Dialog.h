// CDialog: modal and modeless dialogs from .rc templates (or from a template
// built in memory).
//
// The dialog window is bound from its first message on, so handlers see
// WM_CREATE too. In WM_INITDIALOG the framework fills combo and list boxes
// from the template's dialog-init data (DialogInit.h), then calls
// OnInitDialog. IDOK and IDCANCEL commands call OnOK / OnCancel unless the
// message map takes them.
//
// A top-level dialog that its OnInitDialog leaves where the template put it
// is centred over its owner when that owner is disabled (a modal dialog),
// or on the work area when it has no owner (a program's main window on its
// first start). A dialog that places itself otherwise answers FALSE from
// CheckAutoCenter.
//
// DoModal runs the framework's own loop (so PreTranslateMessage works in
// modal dialogs as in modeless ones): the owner is disabled while the
// dialog runs, EndDialog ends it, and the dialog window is destroyed before
// DoModal returns the EndDialog code (-1 when the dialog could not be made).
//
// A modeless dialog (Create) lives until DestroyWindow; its EndDialog, and so
// the default OnOK / OnCancel, destroys it. Modeless dialogs usually
// override both.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/DataExchange.h"
#include "framework/Wnd.h"

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  virtual INT_PTR DoModal();
  // Modeless; the window is created hidden unless its template says
  // WS_VISIBLE.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(CWnd* parent = nullptr) { return Create(m_nIDTemplate, parent); }
  // In-memory template (a copy is kept); used by CreateIndirect / DoModal
  // when no template id is set.
  void SetTemplate(const void* dlgTemplate, size_t size);
  BOOL CreateIndirect(CWnd* parent = nullptr);

  // The default fills the controls from DoDataExchange (UpdateData(FALSE)).
  // TRUE: the system focuses the first control.
  virtual BOOL OnInitDialog();
  // Whether the framework may centre the dialog after OnInitDialog (see
  // above); the default answers TRUE.
  virtual BOOL CheckAutoCenter();
  // Ties members to controls (DataExchange.h); the default does nothing.
  virtual void DoDataExchange(CDataExchange* dx);
  // save TRUE: controls to members, with validation; FALSE: members to
  // controls. FALSE when a validation failed.
  BOOL UpdateData(BOOL save = TRUE);
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(INT_PTR result);
  bool IsModal() const { return m_modal; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Top-level dialogs run the dialog keys (IsDialogMessage) for keyboard
  // messages of themselves and their descendants.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Lets a derived class restyle the template before the window is made
  // (property pages become child windows this way). `data` holds a
  // DLGTEMPLATE or DLGTEMPLATEEX.
  virtual void PrepareTemplate(std::vector<BYTE>& data);
  // Reads / replaces the style and extended style of either template form.
  static bool GetTemplateStyles(const std::vector<BYTE>& data, DWORD* style, DWORD* exStyle);
  static bool SetTemplateStyles(std::vector<BYTE>& data, DWORD style, DWORD exStyle);

 private:
  bool LoadTemplate(std::vector<BYTE>& data) const;
  LRESULT InitDialog();
  HWND CreateFromTemplate(HWND parent);
  static INT_PTR CALLBACK StubDialogProc(HWND, UINT, WPARAM, LPARAM);

  std::vector<BYTE> m_memoryTemplate;
  bool m_modal;
  bool m_modalRunning;
  INT_PTR m_modalResult;
};
