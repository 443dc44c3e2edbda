#pragma once
// CResizableLayout: moves and stretches a window's children by anchors when
// the window is resized, and paints the window's background around them so
// that nothing flickers.
//
// An anchor is a point given in percent of the owner's client width and
// height; each corner of a child keeps its distance (the margin) to its
// anchor. (0, 0)-(100, 100) stretches a child with the window, (100, 100) on
// both corners keeps it at the bottom-right, (50, 0) keeps it centred at the
// top. At the size the child was anchored at every child stays where it was.
//
// A child may answer the registered message WMU_RESIZESUPPORT to decide for
// itself whether it is cut out of the background and whether it is repainted
// after a resize (see the wParam values below).
#include <windows.h>

#include <map>
#include <string>
#include <vector>

// The id of the registered message "WMU_RESIZESUPPORT". The program calls
// this once at start-up, before any dialog exists; layouts register it on
// first use when nobody did.
UINT RegisterResizeSupportMessage();

// wParam values of WMU_RESIZESUPPORT; a child that handles one answers
// non-zero.
enum : WPARAM {
  // lParam: ResizeSupportProperties*, to be filled.
  kResizeSupportProperties = 101,
  // lParam: BOOL*, preset to FALSE: should the child be cut out of the
  // background?
  kResizeSupportClipping = 102,
  // lParam: ResizeSupportRefresh*, refresh preset to TRUE: should the child
  // be repainted after this change of its rectangle?
  kResizeSupportRefresh = 103,
};

struct ResizeSupportProperties {
  BOOL askClipping;    // ask kResizeSupportClipping at every use
  BOOL askRefresh;     // ask kResizeSupportRefresh at every use
  BOOL clipping;       // the answer to use when not asked
  BOOL refresh;        // the answer to use when not asked
};

struct ResizeSupportRefresh {
  BOOL refresh;
  RECT oldRect;
  RECT newRect;
};

// Anchors (percent of the client width, height).
const SIZE kAnchorTopLeft = {0, 0};
const SIZE kAnchorTopCenter = {50, 0};
const SIZE kAnchorTopRight = {100, 0};
const SIZE kAnchorMiddleLeft = {0, 50};
const SIZE kAnchorMiddleCenter = {50, 50};
const SIZE kAnchorMiddleRight = {100, 50};
const SIZE kAnchorBottomLeft = {0, 100};
const SIZE kAnchorBottomCenter = {50, 100};
const SIZE kAnchorBottomRight = {100, 100};
// As a bottom-right anchor: the same as the top-left one (the child keeps its
// size).
const SIZE kAnchorNone = {-1, -1};

class CResizableLayout {
 public:
  struct LayoutInfo {
    HWND hWnd = nullptr;
    UINT_PTR callbackId = 0;  // 0 for an anchored child
    std::wstring className;
    SIZE topLeftAnchor = {0, 0};
    SIZE topLeftMargin = {0, 0};
    SIZE bottomRightAnchor = {0, 0};
    SIZE bottomRightMargin = {0, 0};
    BOOL supportsMessage = FALSE;
    // The same four words as ResizeSupportProperties, in that order.
    ResizeSupportProperties properties = {TRUE, TRUE, FALSE, FALSE};
  };

  CResizableLayout() = default;
  virtual ~CResizableLayout();
  CResizableLayout(const CResizableLayout&) = delete;
  CResizableLayout& operator=(const CResizableLayout&) = delete;

  // Anchors a child at its present place. A missing child does nothing.
  void AddAnchoredChild(HWND child, SIZE topLeft, SIZE bottomRight = kAnchorNone);
  // The same for a control of the owner, by id.
  void AddAnchoredChild(UINT controlId, SIZE topLeft, SIZE bottomRight = kAnchorNone);
  // An entry that LayoutCallback fills at every layout.
  void AddLayoutCallback(UINT_PTR callbackId);
  void ClearAnchors();

  // Places every child for the owner's present client size.
  void LayoutChildren();
  // The rectangle and SetWindowPos flags a child gets for `clientRect`.
  void ComputeChildRect(LayoutInfo& entry, const RECT& clientRect, RECT* outRect, UINT* outFlags);
  // The owner's client area less the children that want to be cut out.
  // The caller deletes the region.
  void BuildClippingRegion(HRGN* outRegion);
  void CombineChildRegion(LayoutInfo& entry, HRGN region);
  void PaintBackgroundClipped(HDC dc);

  size_t GetAnchoredCount() const { return m_anchored.size(); }
  const LayoutInfo* FindAnchoredChild(HWND child) const;

 protected:
  virtual BOOL QueryResizeSupport(LayoutInfo& entry);
  virtual BOOL WantsClipping(const LayoutInfo& entry);
  virtual BOOL WantsRefresh(const LayoutInfo& entry, const RECT& oldRect, const RECT& newRect);
  virtual void GetLayoutClientRect(RECT* rect);
  // Fills a callback entry (its callbackId set) for this layout; FALSE
  // leaves it out.
  virtual BOOL LayoutCallback(LayoutInfo& entry);
  virtual HWND GetLayoutOwner() = 0;

 private:
  RECT ChildRectInOwner(HWND child);

  std::vector<LayoutInfo> m_anchored;
  std::map<HWND, size_t> m_index;
  std::vector<LayoutInfo> m_callbacks;
};
