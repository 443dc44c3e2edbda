#pragma once
// CConfigPage: the base of every wizard page.
//
// A page never chooses its successor. It fills its controls from the current
// station object (UpdatePageFromBaseStation, on every activation), and on
// Next validates them and stores them into the station
// (UpdateBaseStationFromPage; FALSE keeps the page), then posts WM_WIZ_NEXT
// to the sheet, which runs the transition rules and shows the next page.
// Back posts WM_WIZ_BACK. What the rules read from a page (its choice, its
// selected station, its start-again or rescan request) it answers through
// the virtual functions below.
//
// Page templates are drawn 260 x 180 dialog units, DS_SHELLFONT with
// "MS Shell Dlg 2", as child dialogs without a caption; the sheet places
// them right of its banner and below its title. Pages are made by the page
// factory (PageFactory.h) and belong to the sheet.
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/PropertySheet.h"

class CBaseStation;
class CConfigSheet;

// Private messages between the pages, the sheet and the debug window.
#define WM_WIZ_PAGE_SHOWN 0x7E8       // page to sheet: lay out and repaint
#define WM_WIZ_NEXT 0x7E9             // page to sheet; lParam: the page's activation ticket
#define WM_WIZ_BACK 0x7EA             // page to sheet; lParam: the page's activation ticket
#define WM_WIZ_SET_BASESTATION 0x7EB  // to sheet or debug window; lParam: CBaseStation* or 0
#define WM_WIZ_REFRESH_PAGE 0x7EC     // to sheet: fill the shown page again
#define WM_WIZ_SET_BANNER_TEXT 0x7EF  // page to sheet; wParam: step-title string id
#ifndef WM_WIZ_WAIT_HANDLE
#define WM_WIZ_WAIT_HANDLE 0x7F0      // operation runner to sheet, sent; wParam: event, lParam: kind
#endif

class CConfigPage : public CPropertyPage {
 public:
  // stepTitleId: 3000-3002 or 0 for none; helpContextId: 0 for none.
  CConfigPage(UINT templateId, const std::wstring& nodeName, UINT stepTitleId = 0, UINT helpContextId = 0);
  ~CConfigPage() override;

  const std::wstring& GetNodeName() const { return m_nodeName; }
  UINT GetStepTitleId() const { return m_stepTitleId; }
  UINT GetHelpContextId() const { return m_helpContextId; }
  CConfigSheet* GetConfigSheet() const;

  // Fill the controls from the current station; the default does nothing.
  virtual BOOL UpdatePageFromBaseStation();
  // Validate the controls and store them into the current station; FALSE
  // keeps the page. The default accepts.
  virtual BOOL UpdateBaseStationFromPage();

  // What the transition rules read from a page. The default answers are
  // "no", none, and no request.
  virtual BOOL GetChoice() const { return FALSE; }
  virtual CBaseStation* GetSelectedStation() const { return nullptr; }
  virtual BOOL GetStartAgainRequest() const { return FALSE; }
  virtual void ClearStartAgainRequest() {}
  virtual BOOL GetRescanRequest() const { return FALSE; }

  BOOL OnSetActive() override;
  BOOL OnQueryCancel() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;

  // Ends the wizard without the cancel question (the last pages do).
  void CloseWithoutPrompt();

  // The sheet hands every activation a ticket; Next and Back carry it.
  void SetTicket(uint32_t ticket) { m_ticket = ticket; }
  uint32_t GetTicket() const { return m_ticket; }

  // The three shared header pictures, loaded once per process: no model,
  // the compact model (product id 102), the larger model.
  static HBITMAP GetNeutralHeader();
  static HBITMAP GetCompactHeader();
  static HBITMAP GetLargeHeader();
  // The picture of a model by its product id.
  static HBITMAP GetModelHeader(uint32_t productId);

 protected:
  // The current station, as of the last activation (not owned).
  CBaseStation* m_pBase;

 protected:
  // The colours of the page's controls over the sheet's artwork; a page
  // that colours some controls itself hands the others here.
  LRESULT OnControlColor(UINT message, HDC dc, HWND control);

 private:
  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnPaint();
  void OnSize(int width, int height);

  HBITMAP m_headerBitmap;  // a page may keep its own picture here
  uint32_t m_reserved;
  std::wstring m_nodeName;
  UINT m_stepTitleId;
  UINT m_helpContextId;
  BOOL m_noCancelPrompt;
  uint32_t m_ticket;
};

// Posts the wizard buttons to the page's sheet: Back and Next, or Back
// alone.
void EnableWizardNext(CPropertyPage* page, BOOL enable);

// The string that tells the user about a station's status: 2001 minus the
// status for the protocol statuses -29 to -1, its own text for a station
// that could not be found on the network (kStationAddressNotFound),
// "Unknown Error" (2002) for every other one.
UINT GetProtocolErrorStringId(int32_t status);
