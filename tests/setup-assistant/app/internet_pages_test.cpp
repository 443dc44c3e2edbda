// The Internet connection pages in the wizard sheet, driven as a user drives
// them: what each control stores into the station object, when Next is
// enabled, what the fields let the user type, how the pages fit the page
// area at this run's DPI, and each kind of connection carried on through the
// record converter into the record the station is written from.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SheetTestSupport.h"
#include "basestation/core/PropertyTables.h"
#include "basestation/core/WizardConverters.h"
#include "framework/Strings.h"
#include "setup-assistant/app/InternetPages.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/UiNodes.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowCapture.h"

using namespace sheettest;

namespace {

// The addresses are packed as IP address controls take them through IPM_SETADDRESS, with the first
// field in the high byte. The two name servers differ so that each check can tell which of them a
// field stored.
const uint32_t kAddress = 0x0A000102;  // 10.0.1.2
const uint32_t kMask = 0xFFFFFF00;
const uint32_t kRouter = 0x0A000101;
const uint32_t kDns1 = 0x08080808;
const uint32_t kDns2 = 0x01010101;

// The page factory override takes a plain function with no captures, so the lambda each WithPage
// call sets is kept in this function-local static. TearDown empties it after every test.
std::function<CConfigPage*()>& PageMaker() {
  static std::function<CConfigPage*()> maker;
  return maker;
}

// The page under test stands in for the sheet's first page.
CConfigPage* MakePageUnderTest(const std::wstring& node, CConfigSheet&) {
  // Only the welcome node is swapped for the page under test. Every other node, and the welcome
  // node when no maker is set, gets nullptr.
  return node == uinode::WelcomeScreen && PageMaker() ? PageMaker()() : nullptr;
}

// PeekMessageW with a null window reads only the calling thread's queue, so this drains what the
// page posted only when it runs on the sheet's UI thread. Settle and Activate run it there for
// that reason.
void PumpPosted() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A page in the running sheet, worked from the driver thread.
struct PageDriver {
  // The driver thread reaches the page through both pointers and windows. SendMessageW to these
  // windows blocks until the UI thread has handled the message, so each step finishes before the
  // next one starts.
  CConfigSheet* sheetObject;
  CConfigPage* pageObject;
  HWND sheet;
  HWND page;

  // Returns nullptr for an ID the page does not have, and later sends to that handle then do
  // nothing.
  HWND Item(UINT id) const { return GetDlgItem(page, static_cast<int>(id)); }
  // Shows the page anew for `station`, as the sheet does on each visit.
  void Activate(CBaseStation& station) {
    // The station is passed by address and the page stores into that same object, which is why the
    // tests read `s` right after Save. The station must therefore outlive every later Save on this
    // visit.
    SendMessageW(sheet, WM_WIZ_SET_BASESTATION, 0, reinterpret_cast<LPARAM>(&station));
    // OnSetActive is called directly on the UI thread, as the sheet would call it. The pump that
    // follows lets anything posted during activation run before the driver checks controls.
    RunOnUiThread(sheet, [&] {
      pageObject->OnSetActive();
      PumpPosted();
    });
  }
  // Posted messages sit in the UI thread's queue, not the driver's, so the pump has to run over
  // there.
  void Settle() { RunOnUiThread(sheet, [] { PumpPosted(); }); }
  // The text, with the caret after it.
  void SetText(UINT id, const std::wstring& text) {
    // After WM_SETTEXT the caret sits at the start. Moving it to the end makes a later Type append
    // to the text instead of inserting before it.
    SetWindowTextW(Item(id), text.c_str());
    SendMessageW(Item(id), EM_SETSEL, text.size(), text.size());
    Settle();
  }
  std::wstring Text(UINT id) const { return guitest::WindowText(Item(id)); }
  void Type(UINT id, const std::wstring& keys) {
    // Each character goes through the control's WM_CHAR handling, with lParam 1 as its repeat
    // count, so any filtering the field does applies. SetText goes around that filtering.
    for (wchar_t c : keys) SendMessageW(Item(id), WM_CHAR, c, 1);
    Settle();
  }
  void Click(UINT id) {
    // BM_CLICK acts like a mouse click, so the page gets the button's click notification and an
    // automatic radio or check box changes state.
    SendMessageW(Item(id), BM_CLICK, 0, 0);
    Settle();
  }
  bool Checked(UINT id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void Select(UINT id, int index) {
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent to the page by hand.
    SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    Settle();
  }
  int Selected(UINT id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
  // An address as a user enters it: the field tells the page it changed.
  void SetAddress(UINT id, uint32_t address) {
    // The EN_CHANGE is sent by hand so that the page reacts to the new address as it would to a
    // user's edit.
    SendMessageW(Item(id), IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(Item(id)));
    Settle();
  }
  uint32_t Address(UINT id) const {
    // Starts at zero so that a blank field reads 0. The count of filled fields that IPM_GETADDRESS
    // returns is ignored.
    DWORD address = 0;
    SendMessageW(Item(id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
    return address;
  }
  // Tells an empty field apart from one showing all zeros, which Address cannot do because both
  // read as 0.
  bool Blank(UINT id) const { return SendMessageW(Item(id), IPM_ISBLANK, 0, 0) != 0; }
  bool Visible(UINT id) const { return IsWindowVisible(Item(id)) != FALSE; }
  bool NextEnabled() {
    // Settles first, so an enable or disable the page posted after the last edit has already taken
    // effect.
    Settle();
    return IsWindowEnabled(GetDlgItem(sheet, ID_WIZNEXT)) != FALSE;
  }
  // For steps where the page is expected to accept. TrySave is for checks of a refusal.
  void Save() { EXPECT_TRUE(TrySave()); }
  // Next pressed: whether the page let the wizard go on.
  bool TrySave() {
    BOOL stored = FALSE;
    // The page's store step runs on the UI thread. A FALSE result is the page keeping the wizard
    // where it is, as the PPPoE tests check after a password mismatch.
    RunOnUiThread(sheet, [&] { stored = pageObject->UpdateBaseStationFromPage(); });
    return stored != FALSE;
  }
  HWND Focus() {
    HWND focus = nullptr;
    // GetFocus reports only the calling thread's focus, so asking from the driver thread would not
    // see the page's controls.
    RunOnUiThread(sheet, [&] { focus = GetFocus(); });
    return focus;
  }
};

// The messages the pages show, answered OK.
std::vector<std::wstring>& Shown() {
  // Kept across calls so a test can compare every message shown since RecordingMessages cleared
  // the list.
  static std::vector<std::wstring> shown;
  return shown;
}
int RecordShown(const std::wstring& text, UINT type) {
  // Each message must be a warning with only an OK button. The text is converted so a failure
  // prints it readably.
  EXPECT_EQ(type, static_cast<UINT>(MB_OK | MB_ICONWARNING)) << fw::WideToUtf8(text);
  Shown().push_back(text);
  // Answering IDOK lets the page go on as if the user had dismissed the box.
  return IDOK;
}
// While a page is worked: the sheet's own Cancel question at the end is
// answered by the test's driver.
struct RecordingMessages {
  // Clearing first means a test sees only the messages of its own page.
  RecordingMessages() {
    Shown().clear();
    SetWizardMessageHook(&RecordShown);
  }
  // Removing the hook keeps a later test's messages from going to this recorder.
  ~RecordingMessages() { SetWizardMessageHook(nullptr); }
};

class InternetPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake manager factory and the page override stay in place for the whole test, across
    // every sheet that WithPage builds.
    SetStationManagerFactory(&MakeFakeManager);
    SetPageFactoryOverride(&MakePageUnderTest);
  }
  void TearDown() override {
    // Undoes all of SetUp and also drops the page maker and current manager, so no test inherits
    // another's page or manager.
    SetStationManagerFactory(nullptr);
    SetPageFactoryOverride(nullptr);
    PageMaker() = nullptr;
    CurrentManager() = nullptr;
  }

  // Runs `body` with a page made by `make` shown in the sheet.
  template <class Page>
  void WithPage(const wchar_t* profile, std::function<void(PageDriver&, Page&)> body) {
    // Constructed before the sheet and destroyed after it, since locals are destroyed in reverse
    // order.
    TestApp app(profile);
    Page* made = nullptr;
    // The maker records the page it creates in `made`, which is how the body gets the C++ object
    // behind the shown page. It captures a local by reference, so it is only valid during this
    // call, and each WithPage sets it anew.
    PageMaker() = [&made]() -> CConfigPage* { return made = new Page; };
    CConfigSheet sheet(IDS_SHEET_CAPTION);
    sheet.SetWizardMode();
    sheet.SetTitle(L"Ventora Setup Assistant");
    BindRunner(sheet);
    // The callback gets the sheet's thread and window. Its page handle comes from
    // PSM_GETCURRENTPAGEHWND, and if either the page object or its window is missing, the body is
    // skipped and a failure is recorded.
    Driver driver([&](DWORD thread, HWND hwnd) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (made != nullptr && page != nullptr) {
        PageDriver d{&sheet, made, hwnd, page};
        body(d, *made);
      } else {
        ADD_FAILURE() << "the page under test was not shown";
      }
      // Runs whether or not the body ran, so DoModal below always returns.
      CancelSheet(thread, hwnd);
    });
    // Blocks until CancelSheet closes the sheet, so the body and all its checks are done when
    // WithPage returns.
    sheet.DoModal();
  }
};

// Each modem field holds a value other than its default, so a case can tell which field a control
// wrote. m_idleTime 600 shows as disconnect choice 4 and m_pulseDial 1 as dialing choice 1, as the
// untouched-save test checks.
CBaseStation ModemStation() {
  CBaseStation s;
  s.m_productId = 3;
  s.m_modemPresent = 1;
  s.m_enInternetConnectVia = kenConnectViaTelephoneModem;
  s.m_enIsp = kenIspOther;
  s.m_modemUserName = u"jdoe";
  s.m_modemPassword = u"secret";
  s.m_phoneNumber = u"555-0100";
  s.m_altPhoneNumber = u"555-0199";
  s.m_pulseDial = 1;
  s.m_idleTime = 600;
  s.m_autoDial = 1;
  s.m_ignoreDialTone = 0;
  s.m_modemCountry = 36;  // United Kingdom
  s.m_dnsServer1 = kDns1;
  s.m_domainName = u"example.net";
  return s;
}

// The station object's fields that the Internet pages read or write.
std::vector<std::string> InternetFields(const CBaseStation& s) {
  // Text goes from UTF-16 to UTF-8 and numbers to decimal, so one EXPECT_EQ compares every listed
  // field and a failure prints which entry differs. Fields left out of the list, such as
  // m_modemSettingsEntered or m_productId, may differ without failing the test.
  auto t = [](const std::u16string& v) { return fw::WideToUtf8(fw::ToWide(v)); };
  auto n = [](uint32_t v) { return std::to_string(v); };
  return {n(s.m_enInternetConnectVia), n(s.m_enIsp),       t(s.m_modemUserName),    t(s.m_modemPassword),
          t(s.m_phoneNumber),          t(s.m_altPhoneNumber), n(s.m_pulseDial),     n(s.m_idleTime),
          n(s.m_autoDial),             n(s.m_ignoreDialTone), n(s.m_modemCountry),  n(s.m_useDhcp),
          n(s.m_wanAddress),           n(s.m_subnetMask),   n(s.m_router),          n(s.m_dnsServer1),
          n(s.m_dnsServer2),           t(s.m_domainName),   t(s.m_dhcpClientId),    n(s.m_pppoeInUse),
          t(s.m_pppoeUserName),        t(s.m_pppoePassword), t(s.m_pppoeServiceName)};
}

// ------------------------------------------------------ connection kind

TEST_F(InternetPagesTest, ConnectViaOpensOnTheStoredKindAndStoresTheChosenOne) {
  WithPage<CConnectViaPage>(L"internet-connect-via", [](PageDriver& d, CConnectViaPage&) {
    // Each row gives the modem flag, the stored kind and the radio that should open checked.
    // Without a modem, a stored modem kind opens on DSL. An undefined kind, and 9, which matches
    // none of the radios, open on the modem radio when a modem is present.
    struct Case {
      uint32_t modem, stored;
      UINT shown;
    } cases[] = {
        {1, kenConnectViaUndefined, IDC_VIA_MODEM},   {0, kenConnectViaTelephoneModem, IDC_VIA_DSL},
        {1, kenConnectViaDslUsingPpoe, IDC_VIA_PPPOE}, {0, kenConnectViaLan, IDC_VIA_LAN},
        {1, kenConnectViaNoInternet, IDC_VIA_NONE},   {1, 9, IDC_VIA_MODEM},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "modem " << c.modem << ", kind " << c.stored);
      CBaseStation s;
      s.m_modemPresent = c.modem;
      s.m_enInternetConnectVia = c.stored;
      d.Activate(s);
      // Assumes the five radio IDs are consecutive and run from IDC_VIA_MODEM to IDC_VIA_NONE in
      // this order.
      for (UINT id = IDC_VIA_MODEM; id <= IDC_VIA_NONE; ++id) EXPECT_EQ(d.Checked(id), id == c.shown) << id;
      EXPECT_EQ(IsWindowEnabled(d.Item(IDC_VIA_MODEM)) != FALSE, c.modem == 1);
      EXPECT_TRUE(d.NextEnabled());
      d.Save();
      // The kind is the radio's position plus one. For example, IDC_VIA_LAN is fourth, so it is 4,
      // as in the click table below. Saving untouched therefore turns an undefined kind or 9 into
      // kind 1.
      const uint32_t opened = c.shown - IDC_VIA_MODEM + 1;
      EXPECT_EQ(s.m_enInternetConnectVia, opened);
    }
    const struct {
      UINT radio;
      uint32_t kind;
    } clicks[] = {{IDC_VIA_MODEM, 1}, {IDC_VIA_DSL, 2}, {IDC_VIA_PPPOE, 3}, {IDC_VIA_LAN, 4}, {IDC_VIA_NONE, 5}};
    CBaseStation s;
    s.m_modemPresent = 1;
    // With this product and a modem present, the sheet is expected to show the compact header
    // after activation.
    s.m_productId = 102;
    d.Activate(s);
    EXPECT_EQ(d.sheetObject->GetHeaderBitmap(), CConfigPage::GetCompactHeader());
    for (const auto& click : clicks) {
      d.Click(click.radio);
      d.Save();
      EXPECT_EQ(s.m_enInternetConnectVia, click.kind) << click.radio;
    }
  });
}

// ------------------------------------------------------------ modem page

TEST_F(InternetPagesTest, ModemPageStoresEachControlIntoItsField) {
  WithPage<CConnectionSettingsPage>(L"internet-modem-fields", [](PageDriver& d, CConnectionSettingsPage&) {
    struct Case {
      const char* what;
      // When set, the station starts on the kenIspAol provider, so the primary and secondary
      // number rows are the ones shown. The disconnect cases below map choice 3 to 300 seconds and
      // choice 8 to 0.
      bool aol;
      std::function<void(PageDriver&)> act;
      std::function<void(const CBaseStation&)> check;
    } cases[] = {
        {"user name", false, [](PageDriver& p) { p.SetText(IDC_MODEM_USER, L"maria"); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_modemUserName, u"maria"); }},
        {"password", false, [](PageDriver& p) { p.SetText(IDC_MODEM_PASSWORD, L"pa ss"); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_modemPassword, u"pa ss"); }},
        {"phone of another provider", false, [](PageDriver& p) { p.SetText(IDC_MODEM_PHONE, L"0123"); },
         [](const CBaseStation& s) {
           EXPECT_EQ(s.m_phoneNumber, u"0123");
           EXPECT_EQ(s.m_altPhoneNumber, u"555-0199");
           EXPECT_EQ(s.m_enIsp, kenIspOther);
         }},
        {"America Online's two numbers", true,
         [](PageDriver& p) {
           // Both numbers are typed, and the case checks that the alternate number and the
           // provider come from this page, not from the station's earlier values.
           p.SetText(IDC_MODEM_PRIMARY, L"1-800");
           p.SetText(IDC_MODEM_SECONDARY, L"1-900");
         },
         [](const CBaseStation& s) {
           EXPECT_EQ(s.m_phoneNumber, u"1-800");
           EXPECT_EQ(s.m_altPhoneNumber, u"1-900");
           EXPECT_EQ(s.m_enIsp, kenIspAol);
         }},
        {"name server", false, [](PageDriver& p) { p.SetAddress(IDC_MODEM_NAME_SERVER, kDns2); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_dnsServer1, kDns2); }},
        {"no name server", false, [](PageDriver& p) { p.SetAddress(IDC_MODEM_NAME_SERVER, 0); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_dnsServer1, 0u); }},
        {"domain", false, [](PageDriver& p) { p.SetText(IDC_MODEM_DOMAIN, L"isp.example"); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_domainName, u"isp.example"); }},
        {"country", false, [](PageDriver& p) { p.Select(IDC_MODEM_COUNTRY, 10); },  // after United States
         [](const CBaseStation& s) { EXPECT_EQ(s.m_modemCountry, 10u); }},        // Germany
        {"tone dialing", false, [](PageDriver& p) { p.Select(IDC_MODEM_DIALING, 0); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_pulseDial, 0u); }},
        {"5 minutes", false, [](PageDriver& p) { p.Select(IDC_MODEM_DISCONNECT, 3); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_idleTime, 300u); }},
        {"never", false, [](PageDriver& p) { p.Select(IDC_MODEM_DISCONNECT, 8); },
         [](const CBaseStation& s) { EXPECT_EQ(s.m_idleTime, 0u); }},
        {"check boxes", false,
         [](PageDriver& p) {
           // The station starts with auto dial 1 and ignore dial tone 0, so one click on each
           // flips both.
           p.Click(IDC_MODEM_AUTO_DIAL);
           p.Click(IDC_MODEM_IGNORE_DIAL_TONE);
         },
         [](const CBaseStation& s) {
           EXPECT_EQ(s.m_autoDial, 0u);
           EXPECT_EQ(s.m_ignoreDialTone, 1u);
         }},
    };
    // Every case starts from a fresh ModemStation, so one case's stores cannot reach another.
    // Every save must also set m_modemSettingsEntered to 1.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CBaseStation s = ModemStation();
      if (c.aol) s.m_enIsp = kenIspAol;
      d.Activate(s);
      c.act(d);
      d.Save();
      c.check(s);
      EXPECT_EQ(s.m_modemSettingsEntered, 1u);
    }
  });
}

TEST_F(InternetPagesTest, ModemPageShownAndSavedUntouchedChangesNothing) {
  WithPage<CConnectionSettingsPage>(L"internet-modem-same", [](PageDriver& d, CConnectionSettingsPage&) {
    for (uint32_t isp : {kenIspAol, kenIspOther}) {
      CBaseStation s = ModemStation();
      s.m_enIsp = isp;
      // The kenIspAol run starts with an empty user name.
      if (isp == kenIspAol) s.m_modemUserName.clear();
      const CBaseStation before = s;
      // Twice: a second visit finds the list as the first one left it.
      d.Activate(s);
      d.Activate(s);
      // m_modemCountry 36 must show as United Kingdom, 600 seconds as choice 4, and pulse dialing
      // as choice 1.
      EXPECT_EQ(guitest::WindowText(d.Item(IDC_MODEM_COUNTRY)), L"United Kingdom");
      EXPECT_EQ(d.Selected(IDC_MODEM_DISCONNECT), 4);  // 10 minutes
      EXPECT_EQ(d.Selected(IDC_MODEM_DIALING), 1);
      d.Save();
      EXPECT_EQ(InternetFields(s), InternetFields(before)) << "provider " << isp;
    }
  });
}

TEST_F(InternetPagesTest, ModemPageNextNeedsTheProvidersFields) {
  WithPage<CConnectionSettingsPage>(L"internet-modem-next", [](PageDriver& d, CConnectionSettingsPage&) {
    CBaseStation s;
    s.m_modemPresent = 1;
    // 45 seconds is none of the offered times, and the page is expected to open on "Never", index
    // 8, for it. A fresh station opens on the kenIspAol provider.
    s.m_idleTime = 45;
    d.Activate(s);
    EXPECT_EQ(d.Selected(IDC_MODEM_DISCONNECT), 8);  // "Never"
    EXPECT_TRUE(d.Checked(IDC_MODEM_AOL));
    EXPECT_TRUE(d.Visible(IDC_MODEM_PRIMARY));
    EXPECT_FALSE(d.Visible(IDC_MODEM_USER));
    // With that provider, Next waits only for the primary number.
    EXPECT_FALSE(d.NextEnabled());
    d.SetText(IDC_MODEM_PRIMARY, L"5550100");
    EXPECT_TRUE(d.NextEnabled());

    d.Click(IDC_MODEM_OTHER_ISP);
    EXPECT_FALSE(d.Visible(IDC_MODEM_PRIMARY));
    EXPECT_TRUE(d.Visible(IDC_MODEM_USER));
    // For another provider, Next needs user name, password and phone all non-empty, and emptying
    // any one of them turns Next off again.
    EXPECT_FALSE(d.NextEnabled());
    d.SetText(IDC_MODEM_USER, L"u");
    d.SetText(IDC_MODEM_PASSWORD, L"p");
    EXPECT_FALSE(d.NextEnabled());
    d.SetText(IDC_MODEM_PHONE, L"5550100");
    EXPECT_TRUE(d.NextEnabled());
    d.SetText(IDC_MODEM_PASSWORD, L"");
    EXPECT_FALSE(d.NextEnabled());
  });
}

TEST_F(InternetPagesTest, ModemPageMovesTheRowsOfTheProvider) {
  WithPage<CConnectionSettingsPage>(L"internet-modem-rows", [](PageDriver& d, CConnectionSettingsPage&) {
    CBaseStation s = ModemStation();
    // Screen coordinates are enough here, since only tops of rows on the same page are compared.
    auto top = [&](UINT id) {
      RECT r;
      GetWindowRect(d.Item(id), &r);
      return r.top;
    };
    d.Activate(s);  // another provider
    EXPECT_LT(top(IDC_MODEM_DOMAIN), top(IDC_MODEM_COUNTRY));
    const LONG checkBoxOffset = top(IDC_MODEM_AUTO_DIAL) - top(IDC_MODEM_DISCONNECT);
    const LONG countryOther = top(IDC_MODEM_COUNTRY);
    const LONG phone = top(IDC_MODEM_PHONE);
    const LONG nameServer = top(IDC_MODEM_NAME_SERVER_LABEL);
    d.Click(IDC_MODEM_AOL);
    // The provider's rows take the user name and password rows, the country moves up to the phone
    // row, and the dialing label moves up to the name server row. The check box keeps its distance
    // from the disconnect row.
    EXPECT_EQ(top(IDC_MODEM_PRIMARY), top(IDC_MODEM_USER));
    EXPECT_EQ(top(IDC_MODEM_SECONDARY), top(IDC_MODEM_PASSWORD));
    EXPECT_EQ(top(IDC_MODEM_COUNTRY), phone);
    EXPECT_EQ(top(IDC_MODEM_DIALING_LABEL), nameServer);
    EXPECT_EQ(top(IDC_MODEM_AUTO_DIAL) - top(IDC_MODEM_DISCONNECT), checkBoxOffset);  // it follows its row
    for (UINT id : {IDC_MODEM_USER, IDC_MODEM_PASSWORD, IDC_MODEM_PHONE, IDC_MODEM_NAME_SERVER, IDC_MODEM_DOMAIN,
                    IDC_MODEM_DOMAIN_OPTIONAL})
      EXPECT_FALSE(d.Visible(id)) << id;
    d.Click(IDC_MODEM_OTHER_ISP);
    // Going back to another provider puts the country row where it first was.
    EXPECT_EQ(top(IDC_MODEM_COUNTRY), countryOther);
  });
}

TEST_F(InternetPagesTest, ModemPageOffersOnlyCountriesTheModemCanDial) {
  WithPage<CConnectionSettingsPage>(L"internet-modem-countries", [](PageDriver& d, CConnectionSettingsPage&) {
    // Reads the combo box entries in list order.
    auto names = [&] {
      std::vector<std::wstring> all;
      CComboBox list(d.Item(IDC_MODEM_COUNTRY));
      for (int i = 0; i < list.GetCount(); ++i) all.push_back(list.GetLBText(i));
      return all;
    };
    auto has = [](const std::vector<std::wstring>& all, const wchar_t* name) {
      return std::find(all.begin(), all.end(), name) != all.end();
    };
    CBaseStation s = ModemStation();
    d.Activate(s);
    auto all = names();
    // ASSERT stops only this lambda body, so the indexing below never runs on a short list.
    ASSERT_EQ(all.size(), 37u);
    EXPECT_EQ(all.front(), L"United States");
    EXPECT_EQ(all[1], L"Australia");

    s.m_countryExcluded = 1;
    // Removing one country leaves 36 entries, and the stored United Kingdom stays selected by name
    // even though positions have moved.
    s.m_excludedCountryCode = 5;  // China
    d.Activate(s);
    all = names();
    EXPECT_EQ(all.size(), 36u);
    EXPECT_FALSE(has(all, L"China"));
    EXPECT_EQ(guitest::WindowText(d.Item(IDC_MODEM_COUNTRY)), L"United Kingdom");
    d.Save();
    EXPECT_EQ(s.m_modemCountry, 36u);

    // This modem has no setting for South Africa: choosing it would be
    // written as the old country.
    s.m_countryExcluded = 0;
    // With m_modemKind14 set, South Africa is not offered. The stored country is not in the list,
    // so the list opens on index 0.
    s.m_modemKind14 = 1;
    s.m_modemCountry = 30;
    d.Activate(s);
    all = names();
    EXPECT_FALSE(has(all, L"South Africa"));
    EXPECT_EQ(d.Selected(IDC_MODEM_COUNTRY), 0);
    d.Save();
    // The stored value is not the list position: index 0 saves as 37 here.
    EXPECT_EQ(s.m_modemCountry, 37u);
  });
}

// Typing and pasting into the account fields: what the station stores is
// counted in UTF-8 bytes, and no character is cut in two.
TEST_F(InternetPagesTest, TextFieldsHoldWhatTheStationStores) {
  // A field's byte limit counts UTF-8 bytes. refusesPercent marks fields that drop a typed '%'.
  struct Field {
    UINT id;
    size_t bytes;
    bool refusesPercent;
  };
  // Worked for 31 bytes: 10 euro signs use 30 bytes, an eleventh would need 33 and is refused, and
  // then only one of three typed 'a's fits. For 255 and 63 the signs fill the field exactly, so no
  // 'a' fits.
  auto check = [](PageDriver& d, const Field& f) {
    SCOPED_TRACE(testing::Message() << "field " << f.id);
    d.SetText(f.id, L"");
    d.Type(f.id, L"%");
    EXPECT_EQ(d.Text(f.id), f.refusesPercent ? L"" : L"%");
    // Three-byte characters up to the limit, then one more is refused and
    // a one-byte character fits only where room is left.
    std::wstring full((f.bytes / 3), L'\u20AC');
    // SetText sets the euro signs directly. The refusals are then checked only for typed
    // characters.
    d.SetText(f.id, full);
    d.Type(f.id, L"\u20AC");
    EXPECT_EQ(d.Text(f.id), full);
    d.Type(f.id, std::wstring(3, L'a'));
    EXPECT_EQ(d.Text(f.id), full + std::wstring(f.bytes % 3, L'a'));
  };
  WithPage<CConnectionSettingsPage>(L"internet-limits-modem", [&](PageDriver& d, CConnectionSettingsPage&) {
    CBaseStation s = ModemStation();
    d.Activate(s);
    // Checked while another provider is shown, since these rows are hidden with the kenIspAol
    // provider.
    for (const Field& f : {Field{IDC_MODEM_USER, 255, true}, Field{IDC_MODEM_PASSWORD, 255, true},
                           Field{IDC_MODEM_PHONE, 255, true}, Field{IDC_MODEM_DOMAIN, 31, true}})
      check(d, f);
    // Switching providers shows the primary and secondary number fields so that they can be typed
    // into.
    d.Click(IDC_MODEM_AOL);
    for (const Field& f : {Field{IDC_MODEM_PRIMARY, 255, true}, Field{IDC_MODEM_SECONDARY, 255, true}}) check(d, f);
  });
  WithPage<CInternetTcpIpPage>(L"internet-limits-tcpip", [&](PageDriver& d, CInternetTcpIpPage&) {
    CBaseStation s;
    // DHCP makes the client ID field visible.
    s.m_useDhcp = 1;
    d.Activate(s);
    for (const Field& f : {Field{IDC_TCPIP_DOMAIN, 31, false}, Field{IDC_TCPIP_CLIENT_ID, 63, false}}) check(d, f);
  });
  WithPage<CPppoeSettingsPage>(L"internet-limits-pppoe", [&](PageDriver& d, CPppoeSettingsPage&) {
    CBaseStation s;
    d.Activate(s);
    // All four PPPoE fields share the 255-byte limit and accept '%'.
    for (UINT id : {IDC_PPPOE_USER, IDC_PPPOE_PASSWORD, IDC_PPPOE_VERIFY, IDC_PPPOE_SERVICE})
      check(d, Field{id, 255, false});
  });
  WithPage<CDhcpSettingsPage>(L"internet-limits-dhcp", [&](PageDriver& d, CDhcpSettingsPage&) {
    CBaseStation s;
    d.Activate(s);
    // The DHCP page's domain and client ID fields have the same limits as on the TCP/IP page.
    for (const Field& f : {Field{IDC_DHCP_DOMAIN, 31, false}, Field{IDC_DHCP_CLIENT_ID, 63, false}}) check(d, f);
  });
}

// ---------------------------------------------------------- TCP/IP page

TEST_F(InternetPagesTest, TcpIpPageStoresManualOrDhcpAddressing) {
  WithPage<CInternetTcpIpPage>(L"internet-tcpip", [](PageDriver& d, CInternetTcpIpPage&) {
    CBaseStation s;
    s.m_useDhcp = 1;
    s.m_dhcpClientId = u"client-7";
    s.m_domainName = u"home.example";
    s.m_dnsServer1 = kDns1;
    CBaseStation before = s;
    d.Activate(s);
    // Choice 0 is DHCP. Its address rows are replaced by fixed "provided automatically" texts, and
    // the client ID is shown.
    EXPECT_EQ(d.Selected(IDC_TCPIP_CONFIGURE), 0);
    EXPECT_TRUE(d.NextEnabled());
    EXPECT_FALSE(d.Visible(IDC_TCPIP_ADDRESS));
    EXPECT_TRUE(d.Visible(IDC_TCPIP_AUTO_ADDRESS));
    EXPECT_EQ(d.Text(IDC_TCPIP_AUTO_ROUTER), L"<provided automatically>");
    EXPECT_TRUE(d.Visible(IDC_TCPIP_CLIENT_ID));
    d.Save();
    EXPECT_EQ(InternetFields(s), InternetFields(before));

    // Manual addressing: Next waits for address, mask and router.
    d.Select(IDC_TCPIP_CONFIGURE, 1);
    EXPECT_TRUE(d.Visible(IDC_TCPIP_ADDRESS));
    EXPECT_FALSE(d.Visible(IDC_TCPIP_AUTO_ADDRESS));
    EXPECT_FALSE(d.Visible(IDC_TCPIP_CLIENT_ID));
    EXPECT_FALSE(d.NextEnabled());
    d.SetAddress(IDC_TCPIP_ROUTER, kRouter);
    d.SetAddress(IDC_TCPIP_MASK, kMask);
    // Mask and router alone are not enough, because the address is still blank.
    EXPECT_FALSE(d.NextEnabled());
    // The address typed as a user types it, digit by digit.
    HWND firstPart = GetWindow(d.Item(IDC_TCPIP_ADDRESS), GW_CHILD);
    ASSERT_NE(firstPart, nullptr);
    SendMessageW(firstPart, WM_CHAR, L'1', 1);
    d.Settle();
    // One digit is enough for Next, so Next waits for the address field to be non-blank, not for a
    // complete address.
    EXPECT_TRUE(d.NextEnabled());
    d.SetAddress(IDC_TCPIP_ADDRESS, kAddress);
    d.SetAddress(IDC_TCPIP_DNS, kDns2);
    d.SetText(IDC_TCPIP_DOMAIN, L"wan.example");
    d.Save();
    EXPECT_EQ(s.m_useDhcp, 0u);
    EXPECT_EQ(s.m_wanAddress, kAddress);
    EXPECT_EQ(s.m_subnetMask, kMask);
    EXPECT_EQ(s.m_router, kRouter);
    EXPECT_EQ(s.m_dnsServer1, kDns2);
    EXPECT_EQ(s.m_domainName, u"wan.example");
    // The client ID survives a manual save, so going back to DHCP later still finds it.
    EXPECT_EQ(s.m_dhcpClientId, u"client-7");

    // A zero mask counts as missing and turns Next off. Choosing DHCP again turns it back on,
    // whatever the mask holds.
    d.SetAddress(IDC_TCPIP_MASK, 0);
    EXPECT_FALSE(d.NextEnabled());
    d.Select(IDC_TCPIP_CONFIGURE, 0);
    EXPECT_TRUE(d.NextEnabled());

    // A manual station opens on its addresses; zeros show empty fields.
    CBaseStation manual;
    manual.m_wanAddress = kAddress;
    manual.m_subnetMask = kMask;
    manual.m_router = kRouter;
    before = manual;
    d.Activate(manual);
    EXPECT_EQ(d.Selected(IDC_TCPIP_CONFIGURE), 1);
    EXPECT_EQ(d.Address(IDC_TCPIP_ROUTER), kRouter);
    EXPECT_TRUE(d.Blank(IDC_TCPIP_DNS));
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(InternetFields(manual), InternetFields(before));
  });
}

// ----------------------------------------------------------- PPPoE pages

TEST_F(InternetPagesTest, PppoeAccountTellsWhenThePasswordsDiffer) {
  WithPage<CInternetPPPoEPage>(L"internet-pppoe", [](PageDriver& d, CInternetPPPoEPage&) {
    RecordingMessages recording;
    const std::vector<std::wstring> differ = {L"The two passwords entered do not match."};
    CBaseStation s;
    s.m_pppoeUserName = u"acct";
    s.m_pppoePassword = u"Pw1";
    s.m_pppoeServiceName = u"svc";
    const CBaseStation before = s;
    d.Activate(s);
    // The verify field opens filled with the stored password, so an untouched page matches and
    // saves.
    EXPECT_EQ(d.Text(IDC_PPPOE_VERIFY), L"Pw1");
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(InternetFields(s), InternetFields(before));

    // Next stays: pressing it says why the page cannot go on, in the
    // verify field.
    d.SetText(IDC_PPPOE_PASSWORD, L"New1");
    EXPECT_TRUE(d.NextEnabled());
    EXPECT_FALSE(d.TrySave());
    EXPECT_EQ(Shown(), differ);
    EXPECT_EQ(d.Focus(), d.Item(IDC_PPPOE_VERIFY));
    d.SetText(IDC_PPPOE_VERIFY, L"new1");  // the comparison is exact
    EXPECT_FALSE(d.TrySave());
    EXPECT_EQ(InternetFields(s), InternetFields(before));
    // Cleared so that the empty check below covers only the save after the passwords match.
    Shown().clear();
    d.SetText(IDC_PPPOE_VERIFY, L"New1");
    d.SetText(IDC_PPPOE_SERVICE, L"");  // optional
    EXPECT_TRUE(d.NextEnabled());
    d.SetText(IDC_PPPOE_USER, L"other");
    d.Save();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(s.m_pppoeUserName, u"other");
    EXPECT_EQ(s.m_pppoePassword, u"New1");
    EXPECT_EQ(s.m_pppoeServiceName, u"");
    // The user name is required while the service name may be empty.
    d.SetText(IDC_PPPOE_USER, L"");
    EXPECT_FALSE(d.NextEnabled());

    CBaseStation empty;
    // A station with no account opens with Next off.
    d.Activate(empty);
    EXPECT_FALSE(d.NextEnabled());
  });
}

TEST_F(InternetPagesTest, PppoeConfirmationKeepsOrGivesUpTheConnection) {
  WithPage<CPppoeSettingsPage>(L"internet-pppoe-settings", [](PageDriver& d, CPppoeSettingsPage&) {
    RecordingMessages recording;
    CBaseStation s;
    s.m_productId = 102;
    s.m_pppoeInUse = 1;
    s.m_pppoeUserName = u"acct";
    s.m_pppoePassword = u"pw";
    const CBaseStation before = s;
    d.Activate(s);
    // rfind with position 0 is a starts-with test: it returns 0 only when the text begins with the
    // sentence.
    EXPECT_EQ(d.Text(IDC_PPPOE_SETTINGS_TEXT).rfind(L"Ventora Corvane is currently connected", 0), 0u);
    EXPECT_TRUE(d.Checked(IDC_PPPOE_USE));
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(InternetFields(s), InternetFields(before));

    // An empty verify field keeps Next enabled. The mismatch only appears when the page stores.
    d.SetText(IDC_PPPOE_VERIFY, L"");
    EXPECT_TRUE(d.NextEnabled());
    EXPECT_FALSE(d.TrySave());
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"The two passwords entered do not match."});
    // Typing "pw" into the emptied field matches the stored password again.
    d.Type(IDC_PPPOE_VERIFY, L"pw");  // the verify field typed last
    d.Save();

    CBaseStation none;
    d.Activate(none);
    EXPECT_TRUE(d.Checked(IDC_PPPOE_DONT_USE));
    // Not using PPPoE needs no account. Choosing to use it needs user, password and verify before
    // Next turns on.
    EXPECT_TRUE(d.NextEnabled());  // with every field empty
    d.Click(IDC_PPPOE_USE);
    EXPECT_FALSE(d.NextEnabled());
    d.SetText(IDC_PPPOE_USER, L"u");
    d.SetText(IDC_PPPOE_PASSWORD, L"p");
    d.SetText(IDC_PPPOE_VERIFY, L"p");
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(none.m_pppoeInUse, 1u);
    EXPECT_EQ(none.m_pppoeUserName, u"u");
    // Choosing not to use PPPoE stores 0 into the station even though the account fields stay
    // filled.
    d.Click(IDC_PPPOE_DONT_USE);
    d.Save();
    EXPECT_EQ(none.m_pppoeInUse, 0u);
  });
}

// ------------------------------------------------------ DHCP confirmation

TEST_F(InternetPagesTest, DhcpConfirmationKeepsOrGivesUpDhcp) {
  WithPage<CDhcpSettingsPage>(L"internet-dhcp-settings", [](PageDriver& d, CDhcpSettingsPage&) {
    CBaseStation s;
    s.m_productId = 3;
    s.m_useDhcp = 1;
    s.m_dnsServer1 = kDns1;
    s.m_dhcpClientId = u"id-1";
    const CBaseStation before = s;
    d.Activate(s);
    EXPECT_EQ(d.Text(IDC_DHCP_SETTINGS_TEXT).rfind(L"Ventora Dravone is currently connected", 0), 0u);
    EXPECT_TRUE(d.Checked(IDC_DHCP_USE));
    // The second name server is zero on the station, so its field opens blank.
    EXPECT_TRUE(d.Blank(IDC_DHCP_DNS2));
    for (UINT id : {IDC_DHCP_ADDRESS, IDC_DHCP_MASK, IDC_DHCP_ROUTER}) EXPECT_FALSE(d.Visible(id)) << id;
    for (UINT id : {IDC_DHCP_AUTO_ADDRESS, IDC_DHCP_AUTO_MASK, IDC_DHCP_AUTO_ROUTER}) {
      EXPECT_TRUE(d.Visible(id)) << id;
      EXPECT_EQ(d.Text(id), L"<provided automatically>");
    }
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(InternetFields(s), InternetFields(before));

    d.SetAddress(IDC_DHCP_DNS2, kDns2);
    d.SetText(IDC_DHCP_DOMAIN, L"d.example");
    // The DNS and domain edits are made before DHCP is given up, and the save below must still
    // store them.
    d.Click(IDC_DHCP_DONT_USE);
    // Without DHCP nothing on the page says it is used.
    EXPECT_EQ(d.Text(IDC_DHCP_SETTINGS_TEXT),
              L"Ventora Dravone will not use DHCP to connect to the Internet. Click Next to choose how it connects.");
    // The sentence and the choice alone: no rows of a DHCP connection, and
    // no gap where they were.
    std::vector<int> shown;
    // Lists the page's visible direct children in child-window order, so both the set of controls
    // and their order are compared.
    for (HWND c = GetWindow(d.page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
      if (IsWindowVisible(c)) shown.push_back(GetDlgCtrlID(c));
    EXPECT_EQ(shown, (std::vector<int>{IDC_DHCP_SETTINGS_TEXT, IDC_DHCP_USE, IDC_DHCP_DONT_USE}));
    EXPECT_TRUE(d.NextEnabled());
    d.Save();
    EXPECT_EQ(s.m_useDhcp, 0u);
    EXPECT_EQ(s.m_dnsServer2, kDns2);
    EXPECT_EQ(s.m_domainName, u"d.example");
    // The client ID is kept for a later return to DHCP.
    EXPECT_EQ(s.m_dhcpClientId, u"id-1");

    // Back to DHCP, and a station read without it opens so.
    d.Click(IDC_DHCP_USE);
    for (UINT id : {IDC_DHCP_AUTO_ROUTER, IDC_DHCP_DNS2, IDC_DHCP_CLIENT_ID}) EXPECT_TRUE(d.Visible(id)) << id;
    EXPECT_NE(d.Text(IDC_DHCP_SETTINGS_TEXT).find(L"assigned automatically using DHCP."), std::wstring::npos);
    CBaseStation manual;
    manual.m_productId = 102;
    d.Activate(manual);
    EXPECT_TRUE(d.Checked(IDC_DHCP_DONT_USE));
    EXPECT_FALSE(d.Visible(IDC_DHCP_AUTO_ADDRESS));
    // The search includes the full stop, so "DHCP to" in the not-used sentence does not match.
    EXPECT_EQ(d.Text(IDC_DHCP_SETTINGS_TEXT).find(L"DHCP."), std::wstring::npos);
  });
}

// ----------------------------------------------------------------- layout

// Every text shown fits its control, and every control lies inside the
// page, clear of the strip its base narrows.
void ExpectFitsThePage(PageDriver& d, const std::wstring& name) {
  // Positions are checked in the page's client coordinates: window rectangles are mapped from the
  // screen onto the page, treating each RECT as two POINTs.
  SCOPED_TRACE(fw::WideToUtf8(name));
  RECT page;
  GetClientRect(d.page, &page);
  std::vector<RECT> shown;
  for (HWND c = GetWindow(d.page, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, d.page, reinterpret_cast<POINT*>(&r), 2);
    const int id = GetDlgCtrlID(c);
    EXPECT_GE(r.left, 0) << id;
    EXPECT_GE(r.top, 0) << id;
    // The rightmost 10 pixels of the page must stay clear.
    EXPECT_LE(r.right, page.right - 10) << id;
    EXPECT_LE(r.bottom, page.bottom) << id;
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    // Only direct children are checked. Controls of other classes, such as address fields, get the
    // bounds and overlap checks but no text check.
    if (lstrcmpiW(cls, L"Edit") == 0) {
      // A read-only note must be read whole.
      if (GetWindowLongW(c, GWL_STYLE) & ES_READONLY) {
        // The extent is measured with the control's own font, which is selected into the DC and
        // put back before the DC is released.
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
        const std::wstring text = guitest::WindowText(c);
        SIZE size = {};
        // The text is measured as one line against the edit's formatting rectangle from
        // EM_GETRECT, so a read-only note must fit there without scrolling.
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        RECT client;
        SendMessageW(c, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&client));
        EXPECT_LE(size.cx, client.right - client.left) << id;
      }
    } else if (lstrcmpiW(cls, L"Static") == 0 || lstrcmpiW(cls, L"Button") == 0) {
      const guitest::TextFit fit = guitest::MeasureTextFit(c);
      EXPECT_TRUE(fit.fits) << id << " \"" << fw::WideToUtf8(guitest::WindowText(c)) << "\" " << guitest::Describe(fit);
    }
    for (const RECT& other : shown) {
      RECT overlap;
      // IntersectRect treats right and bottom edges as outside, so controls that only touch do not
      // count as overlapping.
      EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << "control " << id << " overlaps another";
    }
    shown.push_back(r);
  }
  // The picture is taken once painting has settled and is kept under the given name.
  guitest::SettlePainting(d.sheet, 100);
  guitest::KeepPicture(guitest::CaptureWindow(d.sheet), name);
}

TEST_F(InternetPagesTest, LayoutEveryPageFitsItsArea) {
  // PPPoE in use and DHCP make both confirmation pages show their in-use layouts. The pages are
  // only activated, never saved, so `s` is not changed by them.
  CBaseStation s = ModemStation();
  s.m_pppoeInUse = 1;
  s.m_useDhcp = 1;
  WithPage<CConnectViaPage>(L"internet-look-via", [&](PageDriver& d, CConnectViaPage&) {
    d.Activate(s);
    ExpectFitsThePage(d, L"connect-via");
  });
  WithPage<CConnectionSettingsPage>(L"internet-look-modem", [&](PageDriver& d, CConnectionSettingsPage&) {
    d.Activate(s);
    ExpectFitsThePage(d, L"modem-other-provider");
    d.Click(IDC_MODEM_AOL);
    ExpectFitsThePage(d, L"modem-america-online");
  });
  WithPage<CInternetTcpIpPage>(L"internet-look-tcpip", [&](PageDriver& d, CInternetTcpIpPage&) {
    d.Activate(s);
    ExpectFitsThePage(d, L"tcpip-dhcp");
    d.Select(IDC_TCPIP_CONFIGURE, 1);
    ExpectFitsThePage(d, L"tcpip-manual");
  });
  WithPage<CInternetPPPoEPage>(L"internet-look-pppoe", [&](PageDriver& d, CInternetPPPoEPage&) {
    d.Activate(s);
    ExpectFitsThePage(d, L"pppoe");
  });
  // The confirmation sentences name the product, so both products are laid out, and each run
  // builds a fresh sheet.
  for (uint32_t product : {3u, 102u}) {
    s.m_productId = product;
    WithPage<CPppoeSettingsPage>(L"internet-look-pppoe-settings", [&](PageDriver& d, CPppoeSettingsPage&) {
      d.Activate(s);
      ExpectFitsThePage(d, L"pppoe-settings-" + std::to_wstring(product));
    });
    WithPage<CDhcpSettingsPage>(L"internet-look-dhcp-settings", [&](PageDriver& d, CDhcpSettingsPage&) {
      d.Activate(s);
      ExpectFitsThePage(d, L"dhcp-settings-" + std::to_wstring(product));
      d.Click(IDC_DHCP_DONT_USE);
      ExpectFitsThePage(d, L"dhcp-not-used-" + std::to_wstring(product));
    });
  }
}

// ------------------------------------------------------------------- flow

// A station as a read leaves it: a record of the larger model with a modem,
// turned into the wizard's object.
struct ReadStation {
  // record is the form the station is read from and written to. station is the wizard object made
  // from it.
  BaseStation record;
  CBaseStation station;
  ReadStation() {
    // A product 3 station on Ethernet with DHCP, whose modem country 22 the converter turns into
    // the station's country.
    record.syAP = 3;
    record.hw01 = 0;  // a modem is installed
    record.m_modemKind = 1;
    record.moCI = 22;  // United States for this modem
    record.waIn = kWanInterfaceEthernet;
    record.waCV = kWanConfigDhcpValue;
    EXPECT_EQ(ConvertRecordToCBaseStation(&station, record), kNoErr);
  }
  BaseStation Written() {
    // Every call starts from the record as read, not from the last written one. Only the station
    // carries changes from step to step, and fields the station does not hold keep their read
    // values.
    BaseStation written = record;
    EXPECT_EQ(ConvertCBaseStationToRecord(&station, written), kNoErr);
    return written;
  }
};

TEST_F(InternetPagesTest, FlowEachConnectionKindEndsInTheRightProperties) {
  ReadStation read;
  // Each choice builds its own sheet with the connect-via page and saves the radio into
  // read.station, so the next page opens on that kind.
  auto choose = [&](UINT radio) {
    WithPage<CConnectViaPage>(L"internet-flow-via", [&](PageDriver& d, CConnectViaPage&) {
      d.Activate(read.station);
      d.Click(radio);
      d.Save();
    });
  };

  // Telephone modem, another provider, Germany.
  choose(IDC_VIA_MODEM);
  WithPage<CConnectionSettingsPage>(L"internet-flow-modem", [&](PageDriver& d, CConnectionSettingsPage&) {
    d.Activate(read.station);
    d.Click(IDC_MODEM_OTHER_ISP);
    d.SetText(IDC_MODEM_USER, L"dialer");
    d.SetText(IDC_MODEM_PASSWORD, L"pw\u00e9");
    d.SetText(IDC_MODEM_PHONE, L"0800 123");
    d.SetAddress(IDC_MODEM_NAME_SERVER, kDns1);
    d.Select(IDC_MODEM_COUNTRY, 10);
    d.Select(IDC_MODEM_DISCONNECT, 2);
    ASSERT_TRUE(d.NextEnabled());
    d.Save();
  });
  BaseStation r = read.Written();
  EXPECT_EQ(r.waIn, kWanInterfaceModem);
  EXPECT_EQ(r.waCV, kWanConfigPppValue);
  EXPECT_EQ(r.moUN, "dialer");
  // The password is compared as UTF-8 bytes: U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(r.moPW, "pw\xC3\xA9");
  EXPECT_EQ(r.moPN, "0800 123");
  EXPECT_EQ(r.moMF & 1u, 0u);
  // Disconnect choice 2 is written as 120, next to choice 3, which stores 300 seconds on the modem
  // page.
  EXPECT_EQ(r.moID, 120u);
  EXPECT_EQ(r.waD1, kDns1);
  // The country comes from row 10 of kModemCountries, the row of the list index chosen above,
  // through its kind-14 columns.
  EXPECT_EQ(r.moCI, static_cast<uint32_t>(kModemCountries[10].countryIdKind14));
  EXPECT_EQ(r.moCC, static_cast<uint32_t>(kModemCountries[10].countryCodeKind14));

  // Static addressing.
  choose(IDC_VIA_DSL);
  WithPage<CInternetTcpIpPage>(L"internet-flow-tcpip", [&](PageDriver& d, CInternetTcpIpPage&) {
    d.Activate(read.station);
    d.Select(IDC_TCPIP_CONFIGURE, 1);
    d.SetAddress(IDC_TCPIP_ADDRESS, kAddress);
    d.SetAddress(IDC_TCPIP_MASK, kMask);
    d.SetAddress(IDC_TCPIP_ROUTER, kRouter);
    d.SetAddress(IDC_TCPIP_DNS, kDns2);
    ASSERT_TRUE(d.NextEnabled());
    d.Save();
  });
  r = read.Written();
  // DSL with manual addressing is written as the Ethernet interface with the manual configuration
  // value.
  EXPECT_EQ(r.waIn, kWanInterfaceEthernet);
  EXPECT_EQ(r.waCV, kWanConfigManualValue);
  EXPECT_EQ(r.waIP, kAddress);
  EXPECT_EQ(r.waSM, kMask);
  EXPECT_EQ(r.waRA, kRouter);
  EXPECT_EQ(r.waD1, kDns2);

  // DHCP over the local network, with a client ID.
  choose(IDC_VIA_LAN);
  WithPage<CInternetTcpIpPage>(L"internet-flow-lan", [&](PageDriver& d, CInternetTcpIpPage&) {
    d.Activate(read.station);
    d.Select(IDC_TCPIP_CONFIGURE, 0);
    d.SetText(IDC_TCPIP_CLIENT_ID, L"my-client");
    d.Save();
  });
  r = read.Written();
  // The local network with DHCP is written as Ethernet and DHCP, and the typed client ID goes into
  // waDC.
  EXPECT_EQ(r.waIn, kWanInterfaceEthernet);
  EXPECT_EQ(r.waCV, kWanConfigDhcpValue);
  EXPECT_EQ(r.waDC, "my-client");

  // PPPoE.
  choose(IDC_VIA_PPPOE);
  WithPage<CInternetPPPoEPage>(L"internet-flow-pppoe", [&](PageDriver& d, CInternetPPPoEPage&) {
    d.Activate(read.station);
    d.SetText(IDC_PPPOE_USER, L"pppuser");
    d.SetText(IDC_PPPOE_PASSWORD, L"ppp");
    d.SetText(IDC_PPPOE_VERIFY, L"ppp");
    d.SetText(IDC_PPPOE_SERVICE, L"fiber");
    ASSERT_TRUE(d.NextEnabled());
    d.Save();
  });
  r = read.Written();
  EXPECT_EQ(r.waIn, kWanInterfaceEthernet);
  // PPPoE is written with the same configuration value as the modem, so only the interface tells
  // the two apart.
  EXPECT_EQ(r.waCV, kWanConfigPppValue);
  EXPECT_EQ(r.peUN, "pppuser");
  EXPECT_EQ(r.pePW, "ppp");
  EXPECT_EQ(r.peSN, "fiber");

  // Not connecting now: DHCP, so the station finds a network later.
  choose(IDC_VIA_NONE);
  r = read.Written();
  // Giving up the connection for now writes Ethernet with DHCP, the same pair as a LAN with DHCP.
  EXPECT_EQ(r.waIn, kWanInterfaceEthernet);
  EXPECT_EQ(r.waCV, kWanConfigDhcpValue);
}

}  // namespace
