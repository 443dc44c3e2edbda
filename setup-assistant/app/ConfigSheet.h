#pragma once
// CConfigSheet: the wizard's one window, a property sheet in wizard mode.
//
// It owns the transition engine (lib/WizardEngine.h), the station manager,
// the password store and the debug window with the log sinks, and it is the
// program's logger. Pages post WM_WIZ_NEXT and WM_WIZ_BACK; the sheet runs
// the engine, which asks the sheet (as IWizardPageHost) for the pages'
// answers and to make, show and delete pages, and asks the long steps
// (IWizardActions) to read, write and join.
//
// The window: a banner 181 pixels wide on the left and a strip 29 pixels
// high on top, both from the current header picture; the step title right
// above the pages; the wizard buttons in one row below them; the progress
// strip at the pages' left edge below them. Distances are for 96 DPI and
// grow with the screen's DPI.
#include <windows.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "framework/PropertySheet.h"
#include "setup-assistant/app/ConfigPage.h"
#include "setup-assistant/app/DebuggingWindow.h"
#include "setup-assistant/app/PasswordStore.h"
#include "setup-assistant/app/StationManagerInterface.h"
#include "setup-assistant/lib/WizardEngine.h"
#include "setup-assistant/ui/BmpProgressCtrl.h"

class CConfigSheet : public CPropertySheet, public IWizardPageHost, public IWizardActions {
 public:
  // Builds the members, with the node AppLaunch, then Init: the first page
  // is made before the window exists.
  CConfigSheet(UINT captionId, CWnd* parent = nullptr, UINT firstPage = 0);
  ~CConfigSheet() override;

  // The sheet every unit logs through (the last one made), or none.
  static CConfigSheet* GetGlobal();
  // printf-style; nothing unless the sheet exists and "EnableLog" is 1.
  static void Log(const wchar_t* format, ...);
  static void LogV(const wchar_t* format, va_list args);
  bool IsLogging() const { return m_logFlag != 0; }
  bool IsDebugWindowOn() const { return m_debugWindowFlag != 0; }

  // The help file (the application sets it at start-up).
  static void SetHelpFilePath(const std::wstring& path);
  static std::wstring GetHelpFilePath();

  // --- the engine
  WizardEngine& Engine() { return *m_engine; }
  BOOL GoToNextNode();
  BOOL GoBack();
  std::wstring NextFromNode(const std::wstring& node, CBaseStation* station);
  std::wstring PickNetworkNode(bool unconfiguredOnly, const std::wstring& one, const std::wstring& none,
                               const std::wstring& several);
  void PushHistory(const std::wstring& node);
  void RestoreHistoryUpTo(const std::wstring& node);
  CConfigPage* FindPage(const std::wstring& node) const;
  const std::wstring& GetCurrentNode() const { return m_engine->CurrentNode(); }
  CBaseStation* GetCurrentStation() const { return m_engine->CurrentStation(); }
  void SetCurrentStation(CBaseStation* station) { m_engine->SetCurrentStation(station); }
  std::u16string& SelectedNetworkName() { return m_engine->SelectedNetworkName(); }
  std::u16string& ExtendedNetworkKey() { return m_engine->ExtendedNetworkKey(); }
  // The long steps the engine runs; the sheet's own unless a test routes
  // them elsewhere.
  void SetActions(IWizardActions* actions) { m_actionsTarget = actions ? actions : this; }

  // --- the pieces it owns
  IStationManager* GetStationManager() const { return m_manager.get(); }
  CPasswordStore& GetPasswordStore() { return m_passwordStore; }
  CDebuggingWindow& GetDebugWindow() { return m_debugWindow; }
  CConfigPage* GetActiveConfigPage() const;

  // --- the end of the run
  // The user has ended the wizard (the cancel question answered Yes, or a
  // page that closes it): the station operation now running is cut short,
  // except a firmware update, which is left to finish and tell how it went;
  // no later operation reaches a station, waits that are not bound to an
  // operation end, and the long steps go no further.
  void EndRun();
  bool RunEnded() const { return m_runEnded; }
  // The run was ended while a write was on its way to a station.
  bool EndedWhileWriting() const { return m_endedWhileWriting; }

  // --- passwords by the station's MAC text ("%02X:%02X:...")
  BOOL GetStoredPassword(const CBaseStation* station, std::wstring* password) const;
  // A null or empty password forgets the station's entry. The store is
  // written at once; FALSE when it could not be.
  BOOL RememberPassword(const CBaseStation* station, const wchar_t* password);

  // --- the pictures
  void SetHeaderBitmap(HBITMAP bitmap);
  HBITMAP GetHeaderBitmap() const { return m_headerBitmap; }
  // The header picture as drawn (scaled for the screen), and its size.
  HBITMAP GetDrawnHeader() const { return m_drawnHeader; }
  SIZE GetDrawnHeaderSize() const { return m_drawnHeaderSize; }
  // The banner's width and the top strip's height in this screen's pixels.
  POINT GetHeaderOrigin() const;
  RECT GetPageArea() const { return m_pageArea; }

  void StartProgressStrip();
  void ShowProgressStrip(BOOL show);
  void StepProgressStrip();
  void DestroyProgressStrip();
  CBmpProgressCtrl& GetProgressStrip() { return m_progress; }

  // --- the long steps (IWizardActions), in ConfigSheetActions.cpp
  std::wstring CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation* station) override;
  std::wstring ProceedFromIntro(const std::wstring& node) override;
  std::wstring ProceedFromNetworkChoice(const std::wstring& node) override;
  std::wstring ReadSelectedBaseStation(const std::wstring& node) override;
  std::wstring ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation* main,
                                         CBaseStation* remote) override;
  std::wstring WriteAndProceed(CBaseStation* station, bool join, const std::wstring& calling,
                               const std::wstring& next) override;
  std::wstring WriteJoinAndProceed(CBaseStation* station) override;
  std::wstring ConnectToNetworkToExtend(CBaseStation* station) override;
  // The base-station and network password dialogs (WizardPrompts.h): TRUE
  // on OK, the typed text copied back only then.
  BOOL AskBaseStationPassword(const CBaseStation& station, std::wstring* password);
  BOOL AskNetworkPassword(const std::wstring& network, uint32_t securityLevel, std::wstring* password);

  // --- IWizardPageHost
  bool PageChoice(const std::wstring& node) override;
  bool StartAgainRequested(const std::wstring& node) override;
  void ClearStartAgainRequest(const std::wstring& node) override;
  CBaseStation* SelectedStation(const std::wstring& node) override;
  void SetWizardButtons(uint32_t flags) override;
  void StationChanged(CBaseStation* station) override;
  void LogLine(const std::wstring& line) override;
  bool CreatePage(const std::wstring& node) override;
  void ActivatePage(size_t index, uint32_t ticket) override;
  void DestroyPage(size_t index) override;
  void RefreshHeader() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL Init();
  void LayOutWizard();
  LRESULT OnPageShown();
  LRESULT OnNext(LPARAM ticket);
  LRESULT OnBack(LPARAM ticket);
  LRESULT OnWaitHandle(HANDLE event, LPARAM kind);
  LRESULT OnHelp();
  LRESULT OnPaint();
  LRESULT OnControlColor(UINT message, HDC dc, HWND control);
  void UpdateDrawnHeader();
  int Scale(int pixels) const;

  // Routes the engine's steps to m_actionsTarget.
  class ActionsRoute : public IWizardActions {
   public:
    explicit ActionsRoute(IWizardActions** target) : m_target(target) {}
    std::wstring CheckBaseStationFWCurrent(const std::wstring& c, CBaseStation* s) override {
      return (*m_target)->CheckBaseStationFWCurrent(c, s);
    }
    std::wstring ProceedFromIntro(const std::wstring& n) override { return (*m_target)->ProceedFromIntro(n); }
    std::wstring ProceedFromNetworkChoice(const std::wstring& n) override {
      return (*m_target)->ProceedFromNetworkChoice(n);
    }
    std::wstring ReadSelectedBaseStation(const std::wstring& n) override {
      return (*m_target)->ReadSelectedBaseStation(n);
    }
    std::wstring ExtendFromMainBaseStation(const std::wstring& c, CBaseStation* m, CBaseStation* r) override {
      return (*m_target)->ExtendFromMainBaseStation(c, m, r);
    }
    std::wstring WriteAndProceed(CBaseStation* s, bool j, const std::wstring& c, const std::wstring& n) override {
      return (*m_target)->WriteAndProceed(s, j, c, n);
    }
    std::wstring WriteJoinAndProceed(CBaseStation* s) override { return (*m_target)->WriteJoinAndProceed(s); }
    std::wstring ConnectToNetworkToExtend(CBaseStation* s) override {
      return (*m_target)->ConnectToNetworkToExtend(s);
    }

   private:
    IWizardActions** m_target;
  };

  // Members in the order the sheet builds them.
  BOOL m_debugWindowFlag;
  BOOL m_logFlag;
  CWnd m_stepTitle;
  HFONT m_titleFont;
  RECT m_pageArea;
  HBITMAP m_headerBitmap;
  HBITMAP m_drawnHeader;  // m_headerBitmap scaled for the screen
  SIZE m_drawnHeaderSize;
  HBRUSH m_backgroundBrush;
  CBmpProgressCtrl m_progress;
  std::unique_ptr<IStationManager> m_manager;
  IWizardActions* m_actionsTarget;
  ActionsRoute m_actionsRoute;
  std::unique_ptr<WizardEngine> m_engine;
  CDebuggingWindow m_debugWindow;
  CPasswordStore m_passwordStore;
  HICON m_largeIcon;
  HICON m_smallIcon;
  std::vector<CConfigPage*> m_pageObjects;  // owned; in the engine's path order
  int m_operationWait = 0;  // the wait kind of the station operation running, or 0
  bool m_runEnded = false;
  bool m_endedWhileWriting = false;
};
