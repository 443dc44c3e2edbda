// Message dispatch, the exception barrier at every entry from user32 and the
// C runtime, and the application's loop with its main-window role.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "framework/Dialog.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "test_resource.h"

namespace {

// Every PlainWindow is created with the class name returned here.
const wchar_t* TestClass() { return CWnd::RegisterSimpleClass(L"VentoraFrameworkTestWindow"); }

class PlainWindow : public CWnd {
 public:
  // A top-level 200 by 100 window with no parent that is never shown, which is enough for sent
  // messages.
  bool Create() {
    RECT rect = {0, 0, 200, 100};
    return CreateEx(0, TestClass(), L"plain", WS_OVERLAPPEDWINDOW, rect, nullptr, 0);
  }
};

TEST(MessageMap, DispatchesMessagesCommandsAndNotifications) {
  PlainWindow wnd;
  std::vector<std::string> seen;
  bool sawCreate = false;
  // Bound before Create, so the WM_CREATE sent during CreateEx already reaches the handler.
  wnd.BindMessage(WM_CREATE, [&](WPARAM, LPARAM) {
    sawCreate = true;  // bound before its first messages
    return wnd.Default();
  });
  // The handler's 1234 becomes SendMessage's result, as checked below.
  wnd.BindMessage(WM_APP, [&](WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back("app " + std::to_string(w) + " " + std::to_string(l));
    return 1234;
  });
  wnd.BindCommand(100, [&] { seen.push_back("command 100"); });
  // Bound by notification code and control id: the EN_SETFOCUS from the same id 200 below reaches
  // no handler.
  wnd.BindControl(EN_CHANGE, 200, [&] { seen.push_back("edit 200 changed"); });
  // Bound by idFrom and code; the 77 returned becomes the WM_NOTIFY result, while id 301 has no
  // binding and gives 0.
  wnd.BindNotify(300, NM_CLICK, [&](NMHDR* h) -> LRESULT {
    seen.push_back("click from " + std::to_string(h->idFrom));
    return 77;
  });
  ASSERT_TRUE(wnd.Create());
  EXPECT_TRUE(sawCreate);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

  EXPECT_EQ(wnd.SendMessage(WM_APP, 5, 6), 1234);
  // The high word 0 (menu) and 1 (accelerator) both reach the BindCommand handler, so "command
  // 100" is logged twice.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);  // a menu
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 1), 0);  // an accelerator
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(200, EN_CHANGE), reinterpret_cast<LPARAM>(wnd.m_hWnd));
  // Another notification of the same control is not the bound one.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(200, EN_SETFOCUS), reinterpret_cast<LPARAM>(wnd.m_hWnd));
  // NMHDR is hwndFrom, idFrom, code; NM_CLICK is negative, hence the cast to UINT.
  NMHDR header = {wnd.m_hWnd, 300, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 77);
  NMHDR other = {wnd.m_hWnd, 301, static_cast<UINT>(NM_CLICK)};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"app 5 6", "command 100", "command 100",
                                            "edit 200 changed", "click from 300"}));

  // Unbound messages get the window's own processing.
  wnd.SetWindowText(L"retitled");
  EXPECT_EQ(wnd.GetWindowText(), L"retitled");

  // The latest binding of a message wins.
  wnd.BindMessage(WM_APP, [](WPARAM, LPARAM) -> LRESULT { return 9; });
  EXPECT_EQ(wnd.SendMessage(WM_APP), 9);

  // The handle is kept because DestroyWindow sets m_hWnd to null and the map lookup afterwards
  // needs the old value.
  HWND hwnd = wnd.m_hWnd;
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(MessageMap, SubclassedControlsSeeTheirMessagesUntilUnbound) {
  PlainWindow parent;
  ASSERT_TRUE(parent.Create());
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD, 0, 0, 50, 20, parent.m_hWnd,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  {
    // SubclassDlgItem attaches the wrapper to an existing control found by id; when the wrapper's
    // scope ends, the control is unbound again.
    CWnd wrapper;
    int chars = 0;
    wrapper.BindMessage(WM_CHAR, [&](WPARAM, LPARAM) -> LRESULT {
      ++chars;
      return wrapper.Default();  // the edit still types the character
    });
    ASSERT_TRUE(wrapper.SubclassDlgItem(7, parent.m_hWnd));
    SendMessageW(edit, WM_CHAR, L'a', 1);
    SendMessageW(edit, WM_CHAR, L'b', 1);
    EXPECT_EQ(chars, 2);
    EXPECT_EQ(fwtest::WindowText(edit), L"ab");
  }
  // The wrapper is gone; the control works on without it.
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
  SendMessageW(edit, WM_CHAR, L'c', 1);
  EXPECT_EQ(fwtest::WindowText(edit), L"abc");
  parent.DestroyWindow();
}

// ScopedReporter collects what the barrier reports into ReportLog: one line for the sent WM_APP,
// one for the command that throws an int, and one for the posted WM_APP, three in all.
TEST(ExceptionBarrier, AThrowingHandlerDoesNotEndTheProcess) {
  fwtest::ScopedReporter reporter;
  PlainWindow wnd;
  int after = 0;
  wnd.BindMessage(WM_APP, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("boom"); });
  wnd.BindCommand(100, [] { throw 42; });
  wnd.BindMessage(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT { return ++after; });
  ASSERT_TRUE(wnd.Create());

  // A throwing handler makes the sent message return 0.
  EXPECT_EQ(wnd.SendMessage(WM_APP), 0);
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  // Posted messages reach the handler from the message loop's dispatch.
  wnd.PostMessage(WM_APP);
  fwtest::PumpPending();
  EXPECT_EQ(wnd.SendMessage(WM_APP + 1), 1);  // the window still works
  ASSERT_EQ(fwtest::ReportLog::Lines().size(), 3u);
  EXPECT_EQ(fwtest::ReportLog::Lines()[0], "window procedure: boom");
  EXPECT_EQ(fwtest::ReportLog::Lines()[1], "window procedure: status 42");
  wnd.DestroyWindow();
}

// An exception in the WM_CREATE handler makes CreateEx fail, so m_hWnd stays null and one report
// is made.
TEST(ExceptionBarrier, ACreateHandlerThatThrowsFailsTheCreation) {
  fwtest::ScopedReporter reporter;
  PlainWindow wnd;
  wnd.BindMessage(WM_CREATE, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("no"); });
  EXPECT_FALSE(wnd.Create());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(fwtest::ReportLog::Lines().size(), 1u);
}

// The modal loop runs both posted clicks after OnInitDialog: the throwing command is reported and
// the dialog stays up, then OK ends it with IDOK.
TEST(ExceptionBarrier, ModalDialogSurvivesAThrowingCommand) {
  fwtest::ScopedReporter reporter;
  struct Dialog : CDialog {
    Dialog() : CDialog(IDD_BUTTONS) {
      BindCommand(IDC_CUSTOM, [] { throw std::logic_error("custom failed"); });
    }
    BOOL OnInitDialog() override {
      // Both clicks queue up: the throwing one first, then OK.
      ::PostMessageW(GetDlgItem(IDC_CUSTOM), BM_CLICK, 0, 0);
      ::PostMessageW(GetDlgItem(IDOK), BM_CLICK, 0, 0);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(fwtest::ReportLog::Lines().size(), 1u);
  EXPECT_EQ(fwtest::ReportLog::Lines()[0], "window procedure: custom failed");
}

// The thread's exception is reported as "thread entry: ..." and its exit code becomes -1, where a
// normal return such as CountingThread's 5 becomes the exit code unchanged.
UINT ThrowingThread(void*) { throw std::runtime_error("thread failed"); }
UINT CountingThread(void* param) {
  ++*static_cast<int*>(param);
  return 5;
}

TEST(ExceptionBarrier, ThreadEntriesStopExceptions) {
  fwtest::ScopedReporter reporter;
  // The returned handle belongs to the test, which closes it.
  HANDLE thread = AfxBeginThread(&ThrowingThread, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, static_cast<DWORD>(-1));
  CloseHandle(thread);
  ASSERT_EQ(fwtest::ReportLog::Lines().size(), 1u);
  EXPECT_EQ(fwtest::ReportLog::Lines()[0], "thread entry: thread failed");

  int counter = 0;
  thread = AfxBeginThread(&CountingThread, &counter);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, 5000);
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_EQ(counter, 1);
  CloseHandle(thread);
}

// A modeless dialog with its own accelerator table, as the chooser and the
// configuration windows have.
class MainDialog : public CDialog {
 public:
  MainDialog(const char* name, std::vector<std::string>* log) : CDialog(IDD_MAIN), m_log(log) {
    // Loaded before the window exists; the tests expect F5 in this table to send ID_REFRESH.
    m_accel = fw::LoadAccelerators(IDR_ACCEL_MAIN);
    std::string n = name;
    // The name is copied into a std::string so the lambdas do not keep the caller's pointer.
    BindCommand(ID_REFRESH, [this, n] { m_log->push_back(n + " refresh"); });
    // WM_NCDESTROY is the last message a window gets, so "destroyed" marks its end.
    BindMessage(WM_NCDESTROY, [this, n](WPARAM, LPARAM) {
      m_log->push_back(n + " destroyed");
      return Default();
    });
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // Translating before the dialog's own key handling turns F5 into ID_REFRESH for this dialog
    // even when the key was sent to one of its child controls.
    if (m_accel && TranslateAcceleratorW(m_hWnd, m_accel, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }

 private:
  std::vector<std::string>* m_log;
  HACCEL m_accel;
};

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp(L"Framework Test") {}
};

void PostKey(HWND hwnd, UINT vk) {
  PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
  // Key-up lParam: repeat count 1, with bits 30 and 31 set for a key that was down and is now
  // released.
  PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

// Each step posts the next, so the keys posted in one step are handled before the following step
// runs. Step 0: F5 to the config's edit hits the config's own table, while F5 to the stray window,
// which belongs to no dialog, falls to the main window, the chooser. Step 1 sends the stray F5 to
// the config instead. Steps 2 and 3 show that only the main window's destruction ends Run.
TEST(Application, MainWindowRoleMovesAndItsDestructionEndsTheLoop) {
  TestApp app;
  std::vector<std::string> log;
  MainDialog chooser("chooser", &log);
  MainDialog config("config", &log);
  ASSERT_TRUE(chooser.Create());
  ASSERT_TRUE(config.Create());
  chooser.ShowWindow(SW_SHOW);
  config.ShowWindow(SW_SHOW);
  // A window of nobody's: its keys go to the main window last.
  PlainWindow stray;
  ASSERT_TRUE(stray.Create());
  // Detach leaves the window alive but unbound from any CWnd; it is destroyed by handle at the
  // end.
  HWND strayHwnd = stray.Detach();  // unbound from now on

  PlainWindow steps;  // a hidden window that runs the script inside the loop
  ASSERT_TRUE(steps.Create());
  int step = 0;
  steps.BindMessage(WM_APP, [&](WPARAM, LPARAM) -> LRESULT {
    switch (step++) {
      case 0:
        log.push_back("step: keys with the chooser as main window");
        app.SetMainWnd(&chooser);
        PostKey(config.GetDlgItem(IDC_EDIT), VK_F5);  // the config window's own table
        PostKey(strayHwnd, VK_F5);                    // the main window's table
        break;
      case 1:
        log.push_back("step: hand the role to the config window");
        app.SetMainWnd(&config);
        PostKey(strayHwnd, VK_F5);
        break;
      case 2:
        log.push_back("step: destroy the chooser, which is not main");
        chooser.DestroyWindow();
        break;
      case 3:
        log.push_back("step: still running; destroy the main window");
        config.DestroyWindow();
        return 0;  // WM_QUIT comes only once no other message waits
      default:
        log.push_back("step: must not run");
        break;
    }
    // Reposting drives the next step; step 3 returns before this line, so nothing is left to post.
    steps.PostMessage(WM_APP);
    return 0;
  });
  steps.PostMessage(WM_APP);
  // Run returns the loop's exit code, 0 once the main window is gone.
  int code = app.Run();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "step: keys with the chooser as main window",
                     "config refresh",
                     "chooser refresh",
                     "step: hand the role to the config window",
                     "config refresh",
                     "step: destroy the chooser, which is not main",
                     "chooser destroyed",
                     "step: still running; destroy the main window",
                     "config destroyed",
                 }));
  steps.DestroyWindow();
  DestroyWindow(strayHwnd);
  // Messages still queued by the destroys are drained so they do not reach the next test.
  fwtest::PumpPending();
}

// This rebinding of WM_NCDESTROY replaces the constructor's, since the latest binding wins, so
// "chooser destroyed" never appears in the log.
TEST(Application, AWindowTakingTheRoleBackAsItGoesEndsTheLoop) {
  // The chooser's way out: configuration windows may hold the role, and the
  // chooser takes it back in WM_NCDESTROY so that its end is the program's.
  TestApp app;
  std::vector<std::string> log;
  MainDialog chooser("chooser", &log);
  MainDialog config("config", &log);
  ASSERT_TRUE(chooser.Create());
  ASSERT_TRUE(config.Create());
  chooser.BindMessage(WM_NCDESTROY, [&](WPARAM, LPARAM) {
    app.SetMainWnd(&chooser);
    log.push_back("chooser takes the role back");
    return chooser.Default();
  });
  app.SetMainWnd(&config);
  // Posted so that the close is handled inside Run.
  chooser.PostMessage(WM_CLOSE);  // OnCancel destroys a modeless dialog
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"chooser takes the role back"}));
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  // Taking the role back ended the loop even though the config window, which held the role before,
  // still exists.
  EXPECT_NE(config.m_hWnd, nullptr);  // the other window is still there
  config.DestroyWindow();
}

TEST(Dialog, HandlersSeeTheDialogFromItsFirstMessages) {
  std::vector<std::string> order;
  struct Recording : CDialog {
    explicit Recording(std::vector<std::string>* order) : CDialog(IDD_MAIN), m_order(order) {
      // The WM_NCCREATE handler runs, which shows the dialog is bound to its handle before its
      // very first message, ahead of WM_CREATE and WM_INITDIALOG.
      BindMessage(WM_NCCREATE, [this](WPARAM, LPARAM) {
        m_order->push_back("nccreate");
        return Default();
      });
      BindMessage(WM_CREATE, [this](WPARAM, LPARAM) {
        m_order->push_back("create");
        return Default();
      });
    }
    BOOL OnInitDialog() override {
      m_order->push_back("initdialog");
      return TRUE;
    }
    std::vector<std::string>* m_order;
  } dialog(&order);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(order, (std::vector<std::string>{"nccreate", "create", "initdialog"}));
  // Its controls were made as usual.
  EXPECT_NE(dialog.GetDlgItem(IDC_EDIT), nullptr);
  dialog.DestroyWindow();
}

TEST(Application, ASelfOwnedWindowIsDeletedAfterItsWindowIsGone) {
  // Static because a local struct's destructor cannot capture locals; reset so each run starts
  // from zero.
  static int deleted = 0;
  deleted = 0;
  struct SelfOwned : CDialog {
    SelfOwned() : CDialog(IDD_MAIN) {}
    ~SelfOwned() override { ++deleted; }
    // The object deletes itself once its window is gone, so the test never deletes it.
    void PostNcDestroy() override { delete this; }
  };
  SelfOwned* dialog = new SelfOwned;
  ASSERT_TRUE(dialog->Create());
  HWND hwnd = dialog->m_hWnd;
  // WM_CLOSE reaches OnCancel, which destroys a modeless dialog.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  // Deletion follows the destruction's messages, so the test pumps for up to 2000 ms until the
  // destructor has run.
  fwtest::PumpUntil([] { return deleted == 1; }, 2000);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
