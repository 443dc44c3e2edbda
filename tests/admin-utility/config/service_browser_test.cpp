// The port-mapping dialog's service browser on the real Win32 platform, on
// the PC side of tests/net/two-hosts.sh, against services that
// python3-zeroconf advertises on the other side (advertise-services.py): it
// lists the services of its type, sorted without regard to case, drops one
// that leaves, and hands back the chosen one's address, through the
// port-mapping dialog's Browse button as well.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/CoreLockWatch.h"
#include "ConfigTestSupport.h"
#include "StationControl.h"
#include "admin-utility/app/ConfigPages.h"
#include "admin-utility/app/EditPortMappingDialog.h"
#include "admin-utility/app/GatherwellPortMappingDialog.h"
#include "mdns/core/ServiceLayer.h"
#include "mdns/win32/Win32Platform.h"

using namespace configtest;

namespace {

const char kAdvertiser[] = "10.77.0.2:5393";
constexpr uint32_t kServiceAddress = 10u << 24 | 77u << 16 | 2;  // 10.77.0.2
constexpr int kHttp = 5;  // the row of "80 - Web Server (HTTP)" and of _http._tcp

class ServiceBrowser : public ::testing::Test {
 protected:
  CoreLockWatch lockWatch;
  static void SetUpTestSuite() {
    if (std::getenv("VENTORA_SERVICES_NET") == nullptr) return;
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    PrepareProcess();
    PlatformInstall(Win32PlatformSupport());
    ASSERT_EQ(ServiceLayer_Initialize(0, 512), 0);
  }
  void SetUp() override {
    if (std::getenv("VENTORA_SERVICES_NET") == nullptr)
      GTEST_SKIP() << "needs tests/net/two-hosts.sh and advertise-services.py";
  }
};

std::vector<std::wstring> Rows(HWND dialog) {
  std::vector<std::wstring> rows;
  CListCtrl list(GetDlgItem(dialog, IDC_SB_LIST));
  const int count = static_cast<int>(SendMessageW(list.m_hWnd, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) rows.push_back(list.GetItemText(i, 0));
  return rows;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

void Select(HWND dialog, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(dialog, IDC_SB_LIST), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

bool OKEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

TEST_F(ServiceBrowser, ListsTheServicesOfItsTypeDropsOneThatLeavesAndReturnsTheChosenAddress) {
  int type = kHttp;
  uint32_t address = 0;
  BOOL chosen = FALSE;
  Acting([&] { chosen = GatherwellPortMappingDialog::Run(nullptr, &type, &address); },
         [&](DWORD thread) {
           HWND dialog = FindDialog(thread, nullptr, WithControl(IDC_SB_LIST));
           ASSERT_NE(dialog, nullptr);
           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SB_TYPE)));
           EXPECT_EQ(Text(GetDlgItem(dialog, IDC_SB_TYPE)), L"Web Server (HTTP)");
           EXPECT_FALSE(OKEnabled(dialog));
           // The SSH service is of another type: two rows, sorted without
           // regard to case.
           ASSERT_TRUE(WaitFor([&] { return Rows(dialog).size() >= 2; }, 20000));
           Sleep(500);
           EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"attic web", L"Kitchen Web"}));
           Select(dialog, 1);
           EXPECT_TRUE(WaitFor([&] { return OKEnabled(dialog); }, 2000));
           // The selected service leaves: its row goes, and OK with it.
           EXPECT_EQ(StationControl::Send(kAdvertiser, "leave Kitchen Web").rfind("ok", 0), 0u);
           EXPECT_TRUE(WaitFor([&] { return Rows(dialog).size() == 1; }, 20000));
           EXPECT_EQ(Rows(dialog), (std::vector<std::wstring>{L"attic web"}));
           EXPECT_TRUE(WaitFor([&] { return !OKEnabled(dialog); }, 2000));
           Select(dialog, 0);
           EXPECT_TRUE(WaitFor([&] { return OKEnabled(dialog); }, 2000));
           Press(dialog, IDOK);
         },
         60000);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(type, kHttp);
  EXPECT_EQ(address, kServiceAddress);

  // Through the port-mapping dialog: Browse fills in the private host.
  BaseStation record = StationRecord();
  record.dhBg = 10u << 24 | 1u << 8 | 2;
  std::vector<PortMappingEntry> list;
  PortMappingEntry entry{};
  BOOL added = FALSE;
  Acting([&] { added = EditPortMappingDialog::RunAdd(nullptr, record, list, entry); },
         [&](DWORD thread) {
           HWND edit = FindDialog(thread, nullptr, WithControl(IDC_PM_BROWSE));
           ASSERT_NE(edit, nullptr);
           SendMessageW(GetDlgItem(edit, IDC_PM_PUBLIC_PORT), CB_SETCURSEL, kHttp, 0);
           SendMessageW(GetDlgItem(edit, IDC_PM_PRIVATE_PORT), CB_SETCURSEL, kHttp, 0);
           PostMessageW(GetDlgItem(edit, IDC_PM_BROWSE), BM_CLICK, 0, 0);
           HWND browser = FindDialog(thread, edit, WithControl(IDC_SB_LIST));
           ASSERT_NE(browser, nullptr);
           ASSERT_TRUE(WaitFor([&] { return !Rows(browser).empty(); }, 20000));
           Select(browser, 0);
           EXPECT_TRUE(WaitFor([&] { return OKEnabled(browser); }, 2000));
           Press(browser, IDOK);
           EXPECT_TRUE(WaitFor([&] { return Text(GetDlgItem(edit, IDC_PM_LAST_BYTE)) == L"2"; }, 5000));
           Press(edit, IDOK);
         },
         60000);
  EXPECT_TRUE(added);
  EXPECT_EQ(entry.address, 10u << 24 | 1u << 8 | 2);
  EXPECT_EQ(entry.publicPort, 80);
  EXPECT_EQ(entry.privatePort, 80);
}

}  // namespace
