// Property sheets of our own over a tab control: every page's dialog is
// created when the sheet's window is (or, for a page added later, when it is
// added), so code that saves pages can read every page at any time. Pages
// are child dialogs of the sheet window; the tab control sits below them.
//
// Two modes:
// - embedded (Create): a child window inside another dialog, a tab per page;
// - wizard (SetWizardMode, DoModal): a modal window without visible tabs,
//   with Back, Next, Finish, Cancel and Help buttons. Back and Next ask the
//   active page (OnWizardBack / OnWizardNext: 0 moves to the neighbouring
//   page, -1 stays, any other value names the template id of the page to
//   go to); Finish asks OnWizardFinish; Cancel, Escape and the close box ask
//   OnQueryCancel. PSM_SETWIZBUTTONS, PSM_PRESSBUTTON and
//   PSM_GETCURRENTPAGEHWND work as for the system's sheets; the Help button
//   sends WM_COMMANDHELP to the sheet.
//
// Page objects belong to the caller and must outlive the sheet's window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Dialog.h"

#ifndef ID_WIZBACK
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#endif
#ifndef WM_COMMANDHELP
#define WM_COMMANDHELP 0x0365
#endif

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT templateId);

  CPropertySheet* GetSheet() const { return m_pSheet; }

  // Called when the page becomes the active one (after it was created);
  // FALSE refuses the activation.
  virtual BOOL OnSetActive();
  // Called before another page becomes active; FALSE keeps this page.
  virtual BOOL OnKillActive();
  // Cancel of a wizard; TRUE lets the sheet end.
  virtual BOOL OnQueryCancel();
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();

  // A page never ends a dialog: Enter and Escape belong to the sheet or the
  // dialog around it.
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  void PrepareTemplate(std::vector<BYTE>& data) override;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet;
};

class CPropertySheet : public CDialog {
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  CPropertySheet(const wchar_t* caption, CWnd* parent = nullptr, UINT selectPage = 0);

  void AddPage(CPropertyPage* page);
  // Takes a page out of the sheet and destroys its window (the object stays
  // the caller's). Removing the active page activates its neighbour.
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Before the window exists this only chooses the first page.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);

  CTabCtrl& GetTabControl() { return m_tab; }
  // The area pages occupy, in the sheet's client coordinates.
  RECT GetPageRect() const { return m_pageRect; }
  // Moves every page (and pages added later) into `rect`; for sheets that
  // lay themselves out around their pages.
  void SetPageRect(const RECT& rect);

  void SetWizardMode() { m_wizard = true; }
  bool IsWizard() const { return m_wizard; }
  // Shows the wizard's Help button (hidden by default).
  void SetHelpButton(bool show) { m_hasHelp = show; }
  void SetTitle(const std::wstring& title);
  // PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
  void SetWizardButtons(DWORD flags);
  // PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_CANCEL, PSBTN_HELP.
  BOOL PressButton(int button);

  // Embedded mode: a child window of `parent` at (0, 0), sized to its pages.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
              DWORD exStyle = WS_EX_CONTROLPARENT);
  // Wizard mode only: runs the sheet modally; returns ID_WIZFINISH, IDCANCEL
  // or -1.
  INT_PTR DoModal() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Ctrl+Tab and Ctrl+PgDn move to the next tab, Ctrl+Shift+Tab and
  // Ctrl+PgUp to the previous one (round the ends), wherever the focus is
  // in the sheet; a sheet that hides its tabs leaves the keys to the sheet
  // around it.
  BOOL PreTranslateMessage(MSG* msg) override;
  // The same keys typed anywhere else, for a dialog around an embedded
  // sheet whose own controls (buttons below the sheet) should switch its
  // tabs too; true when the key was taken.
  bool HandlePageKey(const MSG* msg);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<BYTE> BuildTemplate(DWORD style, DWORD exStyle) const;
  bool CreatePageWindow(CPropertyPage* page);
  BOOL Activate(int index, bool askActive);
  void WizardBack();
  void WizardNext();
  void WizardFinish();
  void WizardCancel();
  void MoveToTarget(LRESULT answer, int neighbour);
  void LayOut();

  std::vector<CPropertyPage*> m_pages;
  CTabCtrl m_tab;
  std::wstring m_caption;
  RECT m_pageRect;
  int m_activeIndex;
  int m_startIndex;
  bool m_wizard;
  bool m_hasHelp;
  bool m_built;
};
