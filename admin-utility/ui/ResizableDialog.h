#pragma once
// CResizableDialog: a dialog the user can resize. Its children move and
// stretch by the anchors the derived dialog sets (AddAnchoredChild, usually
// in OnInitDialog), its background is painted around them, a size grip sits
// in the bottom-right corner (hidden while maximised and in child dialogs),
// and it cannot be made smaller than the size it was created at.
//
// The dialog handles WM_CREATE, WM_SIZE, WM_GETMINMAXINFO, WM_ERASEBKGND and
// WM_DESTROY itself. A derived dialog that needs one of them overrides the
// matching On... function below and calls the base's, rather than binding
// the message again (the latest binding would replace this one).
#include <windows.h>

#include <string>

#include "admin-utility/ui/ResizableGrip.h"
#include "admin-utility/ui/ResizableLayout.h"
#include "admin-utility/ui/ResizableMinMax.h"
#include "admin-utility/ui/ResizableState.h"
#include "framework/Dialog.h"

class CResizableDialog : public CDialog,
                         public CResizableLayout,
                         public CResizableGrip,
                         public CResizableMinMax,
                         public CResizableState {
 public:
  CResizableDialog();
  explicit CResizableDialog(UINT templateId, CWnd* parent = nullptr);
  ~CResizableDialog() override;

  // Restores the placement stored under `section` now and saves it when the
  // window is destroyed.
  void EnableSaveRestore(const wchar_t* section, BOOL rectangleOnly = FALSE);

  // Bit of the grip's temporary-state word: the grip counts as shown for the
  // non-maximised state.
  static constexpr DWORD kGripShownWhenRestored = 1;

 protected:
  HWND GetLayoutOwner() override { return m_hWnd; }

  virtual LRESULT OnCreate(CREATESTRUCTW* create);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  // The maximised place of a top-level window: its monitor's work area.
  void FillMaximizedRect(MINMAXINFO* info) const;
  virtual BOOL OnEraseBkgnd(HDC dc);
  virtual void OnDestroy();

  DWORD m_gripStatus;
  BOOL m_saveOnDestroy;
  BOOL m_rectangleOnly;
  std::wstring m_section;

 private:
  void BindResizeMessages();
};
