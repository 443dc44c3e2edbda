// Helpers of the chooser's tests: crafted station records, a chooser window
// made from the program's own template, reading its list and information
// pane, and a driver thread that answers the chooser's modal questions.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "admin-utility/app/ChooserDialog.h"
#include "admin-utility/app/ConfigDialog.h"
#include "basestation/core/BaseStation.h"
#include "framework/Controls.h"
#include "framework/WinApp.h"
#include "resources/admin-utility/resource.h"
#include "tests/support/GuiTestSupport.h"

namespace choosertest {

inline void SetMac(uint8_t out[6], uint32_t tail) {
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, static_cast<uint8_t>(tail >> 16), static_cast<uint8_t>(tail >> 8),
                          static_cast<uint8_t>(tail)};
  std::memcpy(out, mac, 6);
}

inline void AddIPv4(BaseStation& s, const char* dotted, uint16_t port) {
  uint8_t sa[kSockAddrIPv4Size] = {};
  const uint16_t family = kAddressFamilyIPv4;
  std::memcpy(sa, &family, 2);
  sa[2] = static_cast<uint8_t>(port >> 8);
  sa[3] = static_cast<uint8_t>(port);
  unsigned a, b, c, d;
  sscanf(dotted, "%u.%u.%u.%u", &a, &b, &c, &d);
  sa[4] = static_cast<uint8_t>(a);
  sa[5] = static_cast<uint8_t>(b);
  sa[6] = static_cast<uint8_t>(c);
  sa[7] = static_cast<uint8_t>(d);
  s.AddSockAddr(sa, sizeof sa);
}

// A station as a resolved DNS-SD answer describes it (macTail 0: no MAC).
inline BaseStation* Resolved(const char* name, uint32_t iface, const char* address, uint32_t macTail,
                             uint32_t model = 102) {
  BaseStation* s = new BaseStation;
  s->m_discoveryFlags = kDiscoveryFlagDNSSD;
  s->syNm = name;
  s->m_interfaceIndex = iface;
  s->syAP = model;
  AddIPv4(*s, address, 5009);
  if (macTail != 0) {
    SetMac(s->m_wanMac, macTail);
    SetMac(s->m_lanMac, macTail + 1);
    SetMac(s->m_radioMac, macTail + 2);
  }
  return s;
}

// A station as a probe reply describes it.
inline BaseStation* Probed(const char* name, const char* address, uint32_t macTail, uint16_t state = 0) {
  BaseStation* s = new BaseStation;
  s->syNm = name;
  s->m_stateFlags = state;
  AddIPv4(*s, address, 0);
  if (macTail != 0) {
    SetMac(s->m_wanMac, macTail);
    SetMac(s->m_lanMac, macTail + 1);
    SetMac(s->m_radioMac, macTail + 2);
  }
  s->m_uptime = 360000;  // an hour
  return s;
}

inline BaseStation* GoneKey(const char* name, uint32_t iface) {
  BaseStation* s = new BaseStation;
  s->m_discoveryFlags = kDiscoveryFlagDNSSD;
  s->syNm = name;
  s->m_interfaceIndex = iface;
  return s;
}

// Set when the pump met WM_QUIT.
// Once per test program: the list's controls, and the probe going for real
// into the loopback of the test's namespace, where nobody answers.
inline void PrepareLoopbackChooser() {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  ChooserDialog::SetProbeTarget("127.255.255.255");
}

inline bool& QuitSeen() {
  static bool seen = false;
  return seen;
}

// Pumps this thread's messages (with the framework's pre-translation) until
// `done` holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    // The condition is looked at after every message, so that a state
    // that one message makes and the next undoes is seen.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        QuitSeen() = true;
        continue;
      }
      if (!AfxPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
    }
    if (done()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void PumpPending() {
  PumpUntil([] { return false; }, 50);
}

inline std::wstring Text(HWND hwnd) { return guitest::WindowText(hwnd); }

// The chooser window under test; it owns itself, so the fixture only ever
// destroys its window.
class ChooserWindow {
 public:
  explicit ChooserWindow(ChooserDialog* chooser = nullptr) : chooser_(chooser ? chooser : new ChooserDialog) {
    if (!chooser_->Create(IDD_CHOOSER)) return;
    hwnd = chooser_->m_hWnd;
    list = GetDlgItem(hwnd, IDC_STATION_LIST);
    ShowWindow(hwnd, SW_SHOW);
    PumpPending();
  }
  ~ChooserWindow() {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    PumpPending();
  }
  ChooserDialog* operator->() const { return chooser_; }
  ChooserDialog* get() const { return chooser_; }

  void Post(UINT message, BaseStation* record, WPARAM wParam = 1) {
    PostMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(record));
  }
  void Found(BaseStation* record) {
    Post(WM_BASESTATION_FOUND, record);
    PumpPending();
  }
  void Gone(BaseStation* key) {
    Post(WM_BASESTATION_GONE, key, 0);
    PumpPending();
  }

  int Rows() const { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Cell(int row, int column) const { return CListCtrl(list).GetItemText(row, column); }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < Rows(); ++i) out.push_back(Cell(i, 0));
    return out;
  }
  int RowOf(const std::wstring& name) const {
    for (int i = 0; i < Rows(); ++i)
      if (Cell(i, 0) == name) return i;
    return -1;
  }
  void Select(std::vector<int> rows) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    for (int row : rows) {
      item.state = LVIS_SELECTED;
      item.stateMask = LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
    PumpPending();
  }
  std::wstring Pane(int id) const { return Text(GetDlgItem(hwnd, id)); }
  bool Visible(int id) const { return IsWindowVisible(GetDlgItem(hwnd, id)) != FALSE; }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(hwnd, id)) != FALSE; }
  // A control's rectangle in the chooser's client coordinates.
  RECT ClientRectOf(int id) const {
    RECT r{};
    GetWindowRect(GetDlgItem(hwnd, id), &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  HWND hwnd = nullptr;
  HWND list = nullptr;

 private:
  ChooserDialog* chooser_;
};

// The dialogs the chooser's thread shows (message boxes, the password and
// file dialogs), seen from another thread.
// Presses a button of a dialog as a click would.
// Returns once the dialog is gone, so that the next search cannot find it.
inline void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  for (int i = 0; i < 200 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(50);
}

inline HWND FindDialog(DWORD thread, HWND except, const std::function<bool(HWND)>& match, DWORD timeoutMs = 10000) {
  return guitest::FindThreadDialog(thread, except, match, timeoutMs);
}

using guitest::AnyDialog;

// A dialog that has control `id` (the password field, the error's code...).
inline std::function<bool(HWND)> WithControl(int id) {
  return [id](HWND h) { return GetDlgItem(h, id) != nullptr; };
}

// The file dialog: a dialog with the file-name box (a combo box under the
// system's dialog, an edit box under the older one).
inline bool IsFileDialog(HWND h) { return GetDlgItem(h, 1148) != nullptr || GetDlgItem(h, 1152) != nullptr; }

// Types a path into the open-file dialog and opens it.
inline void OpenFile(HWND dialog, const std::wstring& path) {
  HWND name = GetDlgItem(dialog, 1148);
  if (name == nullptr) name = GetDlgItem(dialog, 1152);
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  Press(dialog, IDOK);
}

inline void EnterPassword(HWND dialog, const wchar_t* password) {
  SendMessageW(GetDlgItem(dialog, IDC_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
  Press(dialog, IDOK);
}

// A static text of a dialog, joined, to tell message boxes apart.
inline std::wstring DialogTexts(HWND dialog) {
  std::wstring all;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (std::wstring(cls) == L"Static") all += Text(child) + L"\n";
  }
  return all;
}

// Runs `body` on a thread of its own while the test's thread pumps.
class Driver {
 public:
  explicit Driver(std::function<void()> body) : thread_([this, body] {
      body();
      done_ = true;
    }) {}
  // The body may still be sending to this thread's windows (a slow machine
  // kept it past the caller's wait): this thread serves it until it ends,
  // instead of blocking in join while the body waits on this thread.
  ~Driver() {
    PumpUntil([this] { return done_.load(); }, INFINITE);
    thread_.join();
  }
  bool Done() const { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The configuration window of the UI thread, once one is open.
inline BOOL CALLBACK FindConfigWindow(HWND hwnd, LPARAM found) {
  if (auto* dialog = dynamic_cast<ConfigDialog*>(CWnd::FromHandlePermanent(hwnd))) {
    *reinterpret_cast<ConfigDialog**>(found) = dialog;
    return FALSE;
  }
  return TRUE;
}
inline ConfigDialog* OpenWindow() {
  ConfigDialog* found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindConfigWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace choosertest
