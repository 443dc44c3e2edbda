// The Setup Assistant's two waits a user sits through, against a simulated
// new station: from the program's start to its welcome page ready (Next
// enabled, the station listed), and from Confirm to the congratulations
// page. Each is split into the waits the wizard is made to take (the
// welcome page's ten ticks while detection runs; the restart wait; the
// detection after the restart) and the rest: our own work and the write's
// exchange with the station. The waits run on the wizard's clock, sped up
// by SPEEDUP (default 10) so that a run takes seconds; the shares are of
// that run.
//
//   setup_assistant_bench [SPEEDUP]    (through run.sh)
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <prsht.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "framework/WinApp.h"
#include "resources/setup-assistant/resource.h"
#include "setup-assistant/app/ConfigSheet.h"
#include "setup-assistant/app/NetworkDetectionProgressDlg.h"
#include "setup-assistant/app/VentoraAssistantApp.h"
#include "setup-assistant/app/WaitDialog.h"
#include "setup-assistant/app/WizardDialogs.h"
#include "setup-assistant/app/WizardMessages.h"
#include "setup-assistant/lib/UiNodes.h"
#include "setup-assistant/lib/WizardClock.h"
#include "tests/support/GuiTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace n = uinode;

const uint8_t kStationMac[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C};  // tools/run-new-station.sh
// This is the text form of kStationMac. SelectRow compares it with the second column of the
// station list.
const wchar_t kStationMacText[] = L"00:16:CB:0A:0B:0C";
// These are private messages to the sheet's window: kRunOnUi carries a pointer to a std::function,
// and kFlush carries an event handle.
const UINT kRunOnUi = WM_APP + 0x61;
const UINT kFlush = WM_APP + 0x62;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Milliseconds spent in the wizard's waits, by kind.
std::map<int, double> gWaits;

// This replaces the wait dialog runner, so every wait is timed by wall clock and summed per kind.
// gWaits then holds totals since start, which main splits at the confirm page.
INT_PTR TimedWait(const WaitDialogRequest& request) {
  const Clock::time_point start = Clock::now();
  const INT_PTR result = CNetworkDetectionProgressDlg::Run(request);
  gWaits[request.kind] += Ms(Clock::now() - start);
  return result;
}

class BenchApp : public CVentoraAssistantApp {
 public:
  // The registry key and profile name are set here, so the app reads and writes its settings under
  // them.
  BenchApp() {
    SetRegistryKey(L"Ventora Bench");
    SetProfileName(L"setup-assistant");
  }
};

class Driver {
 public:
  Driver(CConfigSheet& sheet, HWND hwnd) : m_sheet(sheet), m_hwnd(hwnd) {}

  // SendMessageW returns only after the sheet's thread has run f, so the local f is still alive
  // for the whole call.
  void OnUi(std::function<void()> f) { SendMessageW(m_hwnd, kRunOnUi, 0, reinterpret_cast<LPARAM>(&f)); }
  // A posted kFlush is queued behind the messages already posted to the window. Once the event is
  // set, those messages have been handled. The wait is capped at 30 s.
  void Settle() {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostMessageW(m_hwnd, kFlush, reinterpret_cast<WPARAM>(event), 0);
    WaitForSingleObject(event, 30000);
    CloseHandle(event);
  }
  // A page counts as shown only when no transition is running and both the sheet's current node
  // and the active page's name match. The check is polled every 5 ms for up to timeoutMs, with
  // Settle called once the page is found.
  bool WaitForPage(const std::wstring& node, DWORD timeoutMs = 120000) {
    const DWORD start = GetTickCount();
    for (;;) {
      bool shown = false;
      OnUi([&] {
        CConfigPage* page = m_sheet.GetActiveConfigPage();
        shown = !m_sheet.Engine().InTransition() && m_sheet.GetCurrentNode() == node && page != nullptr &&
                page->GetNodeName() == node;
      });
      if (shown) {
        Settle();
        return true;
      }
      // The unsigned subtraction still gives the right elapsed time across a GetTickCount wrap.
      if (GetTickCount() - start > timeoutMs) {
        std::fprintf(stderr, "no page %ls\n", node.c_str());
        return false;
      }
      Sleep(5);
    }
  }
  // This polls with no time limit.
  void WaitNextEnabled() {
    HWND next = GetDlgItem(m_hwnd, ID_WIZNEXT);
    while (!IsWindowEnabled(next)) Sleep(2);
  }
  void Next() {
    Settle();
    WaitNextEnabled();
    // The press is posted rather than sent, so the driver thread goes on at once. A WaitForPage
    // call follows to see the result.
    PostMessageW(m_hwnd, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  }
  HWND Page() { return reinterpret_cast<HWND>(SendMessageW(m_hwnd, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  void Type(UINT id, const wchar_t* text) { SetDlgItemTextW(Page(), id, text); }
  void Click(UINT id) { SendMessageW(GetDlgItem(Page(), id), BM_CLICK, 0, 0); }
  void Choose(UINT id, int index) {
    HWND combo = GetDlgItem(Page(), id);
    // CB_SETCURSEL raises no CBN_SELCHANGE on its own, so the page is sent one by hand, as it
    // would be for a user's pick.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  void Address(UINT id, uint32_t address) {
    HWND field = GetDlgItem(Page(), id);
    SendMessageW(field, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
    // The EN_CHANGE notification is sent by hand so that the page reacts to the new address as it
    // would to typing.
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(field));
  }
  bool SelectRow(UINT listId, const std::wstring& mac) {
    HWND list = GetDlgItem(Page(), listId);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[64] = {};
      // Column 1 holds the MAC text. The 64-character buffer holds any such text with room to
      // spare.
      ListView_GetItemText(list, i, 1, text, 64);
      if (mac == text) {
        ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return true;
      }
    }
    return false;
  }
  bool StationListed() {
    bool listed = false;
    OnUi([&] {
      // The station list is refreshed on the UI thread before the lookup, so a station found since
      // the last refresh is counted.
      m_sheet.GetStationManager()->RefreshBaseStations();
      listed = m_sheet.GetStationManager()->FindBaseStationByMAC(kStationMac) != nullptr;
    });
    return listed;
  }

 private:
  CConfigSheet& m_sheet;
  HWND m_hwnd;
};

void Share(const char* what, double ms, double total) {
  // A zero total prints 0 % instead of dividing by it.
  std::printf("  %-44s %8.0f ms  %5.1f %%\n", what, ms, total > 0 ? 100.0 * ms / total : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t speedup = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 10;
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100-ns units, so dividing by 1e4 gives milliseconds: a difference of 2500000
  // units is 250 ms from process creation to here.
  const double beforeMain =
      (ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}.QuadPart -
       ULARGE_INTEGER{{created.dwLowDateTime, created.dwHighDateTime}}.QuadPart) / 1e4;
  const Clock::time_point start = Clock::now();

  CoInitialize(nullptr);
  InitCommonControls();
  BenchApp app;
  // These are set before the sheet exists, so its very first waits already run on the sped-up
  // clock and through TimedWait.
  SetWizardClockSpeedup(speedup);
  InstallWizardDialogs();
  SetWaitDialogRunner(&TimedWait);
  // Questions are answered as a user who goes on answers them.
  SetWizardMessageHook([](const std::wstring&, UINT type) {
    // Any Yes/No question is answered Yes, and every other kind of message OK.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
  });

  CConfigSheet sheet(IDS_SHEET_CAPTION);
  sheet.SetWizardMode();
  sheet.SetTitle(L"Ventora Setup Assistant");
  sheet.BindMessage(kRunOnUi, [](WPARAM, LPARAM f) -> LRESULT {
    (*reinterpret_cast<std::function<void()>*>(f))();
    return 0;
  });
  sheet.BindMessage(kFlush, [](WPARAM event, LPARAM) -> LRESULT {
    SetEvent(reinterpret_cast<HANDLE>(event));
    return 0;
  });

  // These are filled in by the driver callback. ok is set only on reaching the congratulations
  // page, so any failed wait leaves it false.
  double toWelcome = 0, welcomeWait = 0, toReady = 0, toCongrats = 0;
  std::map<int, double> waitsBeforeConfirm;
  bool ok = false;
  guitest::DialogDriver driver(
      [](HWND h) { return guitest::WindowText(h) == L"Ventora Setup Assistant" && GetDlgItem(h, ID_WIZNEXT); },
      [&](DWORD, HWND hwnd) {
        Driver d(sheet, hwnd);
        if (!d.WaitForPage(n::WelcomeScreen)) return;
        toWelcome = Ms(Clock::now() - start);
        d.WaitNextEnabled();
        // This is the time from the page being shown to Next first becoming enabled.
        welcomeWait = Ms(Clock::now() - start) - toWelcome;
        while (!d.StationListed()) Sleep(5);
        // toReady is measured from start, so it covers all three phases above.
        toReady = Ms(Clock::now() - start);
        d.Next();
        if (!d.WaitForPage(n::WelcomeBack)) return;
        d.Next();
        if (!d.WaitForPage(n::AskWhichUnconfVentoraBaseStation) || !d.SelectRow(IDC_SB_LIST, kStationMacText)) return;
        d.Next();
        if (!d.WaitForPage(n::NetworkNameSetup)) return;
        d.Type(IDC_NN_NETWORK_NAME, L"Lighthouse");
        d.Type(IDC_NN_BASE_NAME, L"Lamp Room");
        d.Next();
        if (!d.WaitForPage(n::WirelessSecuritySetup)) return;
        d.Click(IDC_SEC_WPA);
        d.Type(IDC_SEC_PASSWORD, L"keep the light on");
        d.Type(IDC_SEC_VERIFY, L"keep the light on");
        d.Next();
        if (!d.WaitForPage(n::DHCPSettings)) return;
        d.Click(IDC_DHCP_DONT_USE);
        d.Next();
        if (!d.WaitForPage(n::ConnectVia)) return;
        d.Click(IDC_VIA_LAN);
        d.Next();
        if (!d.WaitForPage(n::InternetTcpIp)) return;
        d.Choose(IDC_TCPIP_CONFIGURE, 1);
        d.Address(IDC_TCPIP_ADDRESS, 0xC0A80A02);
        d.Address(IDC_TCPIP_MASK, 0xFFFFFF00);
        d.Address(IDC_TCPIP_ROUTER, 0xC0A80A01);
        d.Next();
        if (!d.WaitForPage(n::BasePWSetup)) return;
        d.Type(IDC_BPW_PASSWORD, L"open sesame");
        d.Type(IDC_BPW_VERIFY, L"open sesame");
        d.Next();
        if (!d.WaitForPage(n::ConfirmEntireConfig)) return;
        // Snapshotting the totals here lets the figures after Confirm count only the waits that
        // come later.
        waitsBeforeConfirm = gWaits;
        const Clock::time_point confirm = Clock::now();
        d.Next();
        if (!d.WaitForPage(n::Congrats)) return;
        toCongrats = Ms(Clock::now() - confirm);
        ok = true;
        // Pressing Finish closes the sheet, which ends DoModal on the main thread.
        PostMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
      },
      60000);
  // This blocks the main thread until the sheet closes, while the driver works the pages from its
  // own thread.
  sheet.DoModal();
  if (!ok) {
    std::printf("the run did not reach the congratulations page\n");
    return 1;
  }

  std::printf("Setup Assistant, wizard clock sped up %ux\n", speedup);
  // The time before main is added, so the shares are of the whole wait since the process began.
  const double startToReady = beforeMain + toReady;
  std::printf("start to the welcome page ready: %.0f ms\n", startToReady);
  Share("process start to main (Wine)", beforeMain, startToReady);
  Share("sheet, manager, first page (ours)", toWelcome, startToReady);
  Share("welcome page's ticks while detection runs", welcomeWait, startToReady);
  Share("station listed after the ticks", toReady - toWelcome - welcomeWait, startToReady);

  // operator[] yields 0 for a kind never waited on, so a missing kind adds nothing.
  auto after = [&](int kind) { return gWaits[kind] - waitsBeforeConfirm[kind]; };
  const double restart = after(4);
  const double redetect = after(2);
  const double operations = after(5) + after(6);
  std::printf("Confirm to the congratulations page: %.0f ms\n", toCongrats);
  Share("restart wait (kind 4)", restart, toCongrats);
  Share("detection after the restart (kind 2)", redetect, toCongrats);
  Share("operation waits shown (kinds 5, 6)", operations, toCongrats);
  // This is the remainder. For example, toCongrats 3000, restart 1200, redetect 800 and operations
  // 400 leave 600 ms, which is 20 %.
  Share("ours and the write's exchange", toCongrats - restart - redetect - operations, toCongrats);
  return 0;
}
