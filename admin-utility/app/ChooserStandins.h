#pragma once
// Temporary stand-ins for the pieces the chooser is built on that are being
// written beside it (the resizable dialog, the error dialog, preferences,
// the about box). Removed as each one arrives.
#include <windows.h>

#include "basestation/core/StatusCode.h"
#include "framework/Dialog.h"
#include "framework/WinApp.h"
#include "framework/Strings.h"

namespace chooser_standin {

class ResizableDialog : public CDialog {
 public:
  explicit ResizableDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
  void AddAnchoredChild(HWND, POINT, POINT) {}
};

inline int Ask(UINT titleId, UINT messageId, BOOL withCancel) {
  return ::MessageBoxW(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, fw::LoadResString(messageId).c_str(),
                       fw::LoadResString(titleId).c_str(), withCancel ? MB_OKCANCEL : MB_OK);
}

inline StatusCode RestorePlacement(const wchar_t*, CWnd*) { return kNoErr; }
inline StatusCode SavePlacement(const wchar_t*, CWnd*) { return kNoErr; }

}  // namespace chooser_standin
