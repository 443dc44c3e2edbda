// Property sheets of our own: an embedded sheet whose pages all exist from
// the start, tab switching with the pages' consent, and the wizard mode.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "test_resource.h"

namespace {

class Page : public CPropertyPage {
 public:
  Page(UINT id, std::vector<std::string>* log, const char* name)
      : CPropertyPage(id), m_log(log), m_name(name) {}
  BOOL OnSetActive() override {
    m_log->push_back(m_name + " active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    m_log->push_back(m_name + (refuseLeaving ? " refuses to leave" : " leaves"));
    return !refuseLeaving;
  }
  LRESULT OnWizardNext() override {
    m_log->push_back(m_name + " next");
    return nextAnswer;
  }
  LRESULT OnWizardBack() override {
    m_log->push_back(m_name + " back");
    return 0;
  }
  BOOL OnQueryCancel() override {
    m_log->push_back(m_name + " asked to cancel");
    return allowCancel;
  }
  bool refuseLeaving = false;
  LRESULT nextAnswer = 0;
  BOOL allowCancel = TRUE;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(IDD_HOST) {}
  CPropertySheet sheet;
  BOOL OnInitDialog() override {
    if (!sheet.Create(this)) return FALSE;
    // Into the placeholder's place, as the configuration window does.
    RECT place = CWnd(GetDlgItem(IDC_PLACEHOLDER)).GetRectInParent();
    SetWindowPos(sheet.m_hWnd, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
};

void ClickTab(CPropertySheet& sheet, int index) {
  // What a mouse click on the tab does: the tab control asks and tells its
  // parent with TCN_SELCHANGING and TCN_SELCHANGE.
  HWND tab = sheet.GetTabControl().m_hWnd;
  RECT item = sheet.GetTabControl().GetItemRect(index);
  LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
}

TEST(EmbeddedSheet, CreatesEveryPageUpFrontAndSwitchesOnTabClicks) {
  std::vector<std::string> log;
  Page summary(IDD_PAGE_ONE, &log, "summary");
  Page wireless(IDD_PAGE_TWO, &log, "wireless");
  Page logging(IDD_PAGE_THREE, &log, "logging");
  HostDialog host;
  host.sheet.AddPage(&summary);
  host.sheet.AddPage(&wireless);
  host.sheet.AddPage(&logging);
  ASSERT_TRUE(host.Create());
  host.ShowWindow(SW_SHOW);
  fwtest::PumpPending();

  // Every page exists, the hidden ones filled from their dialog-init data.
  for (Page* page : {&summary, &wireless, &logging}) ASSERT_NE(page->m_hWnd, nullptr);
  EXPECT_EQ(CComboBox(wireless.GetDlgItem(IDC_COUNTRY)).GetCount(), 2);
  EXPECT_EQ(CComboBox(logging.GetDlgItem(IDC_LEVEL)).GetLBText(2), L"Information");
  // A page never shown can be written and read.
  logging.SetDlgItemText(IDC_LEVEL, L"");
  summary.SetDlgItemText(IDC_NAME, L"Base Station One");
  EXPECT_EQ(summary.GetDlgItemText(IDC_NAME), L"Base Station One");

  EXPECT_EQ(log, (std::vector<std::string>{"summary active"}));
  EXPECT_TRUE(summary.IsWindowVisible());
  EXPECT_FALSE(wireless.IsWindowVisible());
  EXPECT_EQ(host.sheet.GetTabControl().GetItemCount(), 3);
  // The pages hang in the sheet, not as pop-ups of their own.
  EXPECT_EQ(wireless.GetParent(), host.sheet.m_hWnd);
  EXPECT_TRUE(GetWindowLongW(wireless.m_hWnd, GWL_STYLE) & WS_CHILD);
  // Every page has the same size, that of the largest.
  RECT a = summary.GetWindowRect(), b = logging.GetWindowRect();
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);

  log.clear();
  ClickTab(host.sheet, 2);
  EXPECT_EQ(host.sheet.GetActivePage(), &logging);
  EXPECT_TRUE(logging.IsWindowVisible());
  EXPECT_FALSE(summary.IsWindowVisible());

  logging.refuseLeaving = true;
  ClickTab(host.sheet, 1);
  EXPECT_EQ(host.sheet.GetActivePage(), &logging);
  EXPECT_EQ(host.sheet.GetTabControl().GetCurSel(), 2);
  logging.refuseLeaving = false;

  EXPECT_TRUE(host.sheet.SetActivePage(&wireless));
  EXPECT_EQ(host.sheet.GetTabControl().GetCurSel(), 1);
  EXPECT_TRUE(wireless.IsWindowVisible());
  EXPECT_FALSE(logging.IsWindowVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"summary leaves", "logging active",
                                           "logging refuses to leave", "logging leaves",
                                           "wireless active"}));
  host.DestroyWindow();
  EXPECT_EQ(summary.m_hWnd, nullptr);
  EXPECT_EQ(logging.m_hWnd, nullptr);
}

TEST(EmbeddedSheet, APageAddedLaterIsCreatedAtOnce) {
  std::vector<std::string> log;
  Page summary(IDD_PAGE_ONE, &log, "summary");
  Page late(IDD_PAGE_THREE, &log, "late");
  HostDialog host;
  host.sheet.AddPage(&summary);
  ASSERT_TRUE(host.Create());
  host.ShowWindow(SW_SHOW);
  host.sheet.AddPage(&late);
  EXPECT_NE(late.m_hWnd, nullptr);
  EXPECT_EQ(host.sheet.GetTabControl().GetItemCount(), 2);
  EXPECT_FALSE(late.IsWindowVisible());
  EXPECT_EQ(host.sheet.GetActivePage(), &summary);
  host.DestroyWindow();
}

TEST(EmbeddedSheet, RemovingPagesKeepsTheRestInOrder) {
  std::vector<std::string> log;
  Page one(IDD_PAGE_ONE, &log, "one");
  Page two(IDD_PAGE_TWO, &log, "two");
  Page three(IDD_PAGE_THREE, &log, "three");
  HostDialog host;
  for (Page* p : {&one, &two, &three}) host.sheet.AddPage(p);
  host.sheet.SetActivePage(2);
  ASSERT_TRUE(host.Create());
  host.ShowWindow(SW_SHOW);
  EXPECT_EQ(host.sheet.GetActivePage(), &three);

  // The wizard's way back: activate the previous page, then drop the last.
  ASSERT_TRUE(host.sheet.SetActivePage(1));
  host.sheet.RemovePage(&three);
  EXPECT_EQ(three.m_hWnd, nullptr);
  EXPECT_EQ(host.sheet.GetPageCount(), 2);
  EXPECT_EQ(host.sheet.GetTabControl().GetItemCount(), 2);
  EXPECT_EQ(host.sheet.GetActivePage(), &two);

  // Removing the active page hands over to its neighbour.
  host.sheet.RemovePage(&two);
  EXPECT_EQ(host.sheet.GetActivePage(), &one);
  EXPECT_TRUE(one.IsWindowVisible());
  EXPECT_EQ(host.sheet.GetTabControl().GetCurSel(), 0);
  host.DestroyWindow();
}

TEST(EmbeddedSheet, KeysReachThePageBeforeTheDialogAroundIt) {
  // A page may take keys of its controls first (Enter on a push button, for
  // one); what it leaves goes to the dialog's keys.
  struct KeyPage : CPropertyPage {
    KeyPage() : CPropertyPage(IDD_PAGE_ONE) {}
    int enters = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
      if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        ++enters;
        return TRUE;
      }
      return CPropertyPage::PreTranslateMessage(msg);
    }
  } page;
  struct Host : HostDialog {
    int oks = 0, cancels = 0;
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
  } host;
  host.sheet.AddPage(&page);
  ASSERT_TRUE(host.Create());
  host.ShowWindow(SW_SHOW);
  HWND edit = page.GetDlgItem(IDC_NAME);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  fwtest::PumpUntil([&] { return host.cancels > 0; }, 2000);
  EXPECT_EQ(page.enters, 1);
  EXPECT_EQ(host.oks, 0);
  EXPECT_EQ(host.cancels, 1);  // Escape: the dialog keys of the modeless host
  host.DestroyWindow();
}

// Posted keys leave the keyboard state alone, so the modifiers a key is
// typed with are put into this thread's state while it is handled.
void PressKey(HWND target, UINT key, const std::vector<BYTE>& held = {}) {
  BYTE saved[256], state[256];
  GetKeyboardState(saved);
  memcpy(state, saved, sizeof state);
  for (BYTE k : held) state[k] |= 0x80;
  SetKeyboardState(state);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  fwtest::PumpPending();
  SetKeyboardState(saved);
}

TEST(EmbeddedSheet, ControlTabAndPageKeysMoveBetweenTabsRoundTheEnds) {
  std::vector<std::string> log;
  Page one(IDD_PAGE_ONE, &log, "one");
  Page two(IDD_PAGE_TWO, &log, "two");
  Page three(IDD_PAGE_THREE, &log, "three");
  HostDialog host;
  for (Page* p : {&one, &two, &three}) host.sheet.AddPage(p);
  ASSERT_TRUE(host.Create());
  host.ShowWindow(SW_SHOW);
  SetFocus(one.GetDlgItem(IDC_NAME));
  fwtest::PumpPending();

  struct Step {
    UINT key;
    std::vector<BYTE> held;
    Page* expected;
  };
  const Step steps[] = {
      {VK_TAB, {VK_CONTROL}, &two},            {VK_NEXT, {VK_CONTROL}, &three},
      {VK_NEXT, {VK_CONTROL}, &one},           {VK_TAB, {VK_CONTROL, VK_SHIFT}, &three},
      {VK_PRIOR, {VK_CONTROL}, &two},          {VK_PRIOR, {VK_CONTROL}, &one},
      {VK_TAB, {}, &one},                      {VK_NEXT, {}, &one},
      {VK_TAB, {VK_CONTROL, VK_MENU}, &one},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " with " << step.held.size() << " held");
    PressKey(GetFocus(), step.key, step.held);
    EXPECT_EQ(host.sheet.GetActivePage(), step.expected);
    EXPECT_EQ(host.sheet.GetTabControl().GetCurSel(), host.sheet.GetPageIndex(step.expected));
    EXPECT_TRUE(step.expected->IsWindowVisible());
  }
  // The focus left the hidden page for the tab strip.
  PressKey(one.GetDlgItem(IDC_NAME), VK_TAB, {VK_CONTROL});
  EXPECT_EQ(GetFocus(), host.sheet.GetTabControl().m_hWnd);

  // A page that refuses to be left keeps the sheet, and the focus, where
  // they are.
  two.refuseLeaving = true;
  SetFocus(two.GetDlgItem(IDC_COUNTRY));
  PressKey(GetFocus(), VK_TAB, {VK_CONTROL});
  EXPECT_EQ(host.sheet.GetActivePage(), &two);
  EXPECT_EQ(GetFocus(), two.GetDlgItem(IDC_COUNTRY));
  host.DestroyWindow();
}

TEST(EmbeddedSheet, ControlTabMovesTheInnermostSheetThatShowsItsTabs) {
  // A page holding a sheet of its own, as the configuration window's
  // Internet page does.
  struct Outer : CPropertyPage {
    explicit Outer(bool tabsShown) : CPropertyPage(IDD_PAGE_ONE), shown(tabsShown) {}
    bool shown;
    std::vector<std::string> log;
    Page a{IDD_PAGE_TWO, &log, "a"};
    Page b{IDD_PAGE_THREE, &log, "b"};
    CPropertySheet inner;
    BOOL OnInitDialog() override {
      CPropertyPage::OnInitDialog();
      inner.AddPage(&a);
      inner.AddPage(&b);
      inner.Create(this);
      // Hidden tabs: something else on the page chooses the inner page.
      if (!shown) inner.GetTabControl().ShowWindow(SW_HIDE);
      return TRUE;
    }
  };
  for (bool tabsShown : {true, false}) {
    SCOPED_TRACE(tabsShown ? "inner tabs shown" : "inner tabs hidden");
    std::vector<std::string> log;
    Outer outer(tabsShown);
    Page next(IDD_PAGE_TWO, &log, "next");
    HostDialog host;
    host.sheet.AddPage(&outer);
    host.sheet.AddPage(&next);
    ASSERT_TRUE(host.Create());
    host.ShowWindow(SW_SHOW);
    fwtest::PumpPending();
    PressKey(outer.a.GetDlgItem(IDC_COUNTRY), VK_TAB, {VK_CONTROL});
    EXPECT_EQ(outer.inner.GetActivePage(), tabsShown ? &outer.b : &outer.a);
    EXPECT_EQ(host.sheet.GetActivePage(), tabsShown ? static_cast<CPropertyPage*>(&outer) : &next);
    host.DestroyWindow();
  }
}

struct WizardRun {
  std::vector<std::string> log;
  Page one{IDD_PAGE_ONE, &log, "one"};
  Page two{IDD_PAGE_TWO, &log, "two"};
  Page three{IDD_PAGE_THREE, &log, "three"};
  CPropertySheet sheet{L"Wizard"};
  WizardRun() {
    sheet.SetWizardMode();
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
  }
};

TEST(WizardSheet, BackNextAndFinishFollowThePagesAnswers) {
  WizardRun run;
  std::vector<std::wstring> texts;
  fwtest::Driver driver([&](HWND sheet) {
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);  // one -> two
    run.two.nextAnswer = -1;
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);  // two stays
    run.two.nextAnswer = IDD_PAGE_THREE;
    SendMessageW(GetDlgItem(sheet, ID_WIZNEXT), BM_CLICK, 0, 0);  // two -> three by id
    SendMessageW(GetDlgItem(sheet, ID_WIZBACK), BM_CLICK, 0, 0);  // three -> two
    // Only Back enabled: Next does nothing.
    SendMessageW(sheet, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK);
    SendMessageW(GetDlgItem(sheet, ID_WIZNEXT), BM_CLICK, 0, 0);
    SendMessageW(sheet, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
    texts.push_back(fwtest::WindowText(GetDlgItem(sheet, ID_WIZFINISH)));
    texts.push_back(IsWindowVisible(GetDlgItem(sheet, ID_WIZNEXT)) ? L"next shown" : L"next hidden");
    SendMessageW(GetDlgItem(sheet, ID_WIZFINISH), BM_CLICK, 0, 0);
  });
  run.one.BindMessage(WM_SHOWWINDOW, [&](WPARAM show, LPARAM) -> LRESULT {
    if (show) driver.SetWindow(run.sheet.m_hWnd);
    return run.one.Default();
  });
  EXPECT_EQ(run.sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(run.log, (std::vector<std::string>{"one active", "one next", "one leaves", "two active",
                                               "two next", "two next", "two leaves", "three active",
                                               "three back", "three leaves", "two active"}));
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Finish", L"next hidden"}));
}

TEST(WizardSheet, CancelAsksTheActivePage) {
  WizardRun run;
  run.one.allowCancel = FALSE;
  fwtest::Driver driver([&](HWND sheet) {
    SendMessageW(GetDlgItem(sheet, IDCANCEL), BM_CLICK, 0, 0);  // refused
    SendMessageW(sheet, WM_CLOSE, 0, 0);                         // refused as well
    run.one.allowCancel = TRUE;
    PostMessageW(sheet, WM_KEYDOWN, VK_ESCAPE, 1);
  });
  run.one.BindMessage(WM_SHOWWINDOW, [&](WPARAM show, LPARAM) -> LRESULT {
    if (show) driver.SetWindow(run.sheet.m_hWnd);
    return run.one.Default();
  });
  EXPECT_EQ(run.sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(run.log, (std::vector<std::string>{"one active", "one asked to cancel",
                                               "one asked to cancel", "one asked to cancel"}));
}

}  // namespace
