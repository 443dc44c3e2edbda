// Helpers of the Admin Utility's application tests: a driver thread that
// works the dialogs that the UI thread shows (as a user would, from outside
// their message loops), and a registry key of each test's own.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "admin-utility/app/Preferences.h"
#include "framework/ExceptionBarrier.h"
#include "tests/support/GuiTestSupport.h"

namespace apptest {

using guitest::WindowText;
using guitest::WaitUntilGone;

inline std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// A visible dialog of the thread other than `except`, once one is up.
inline HWND WaitForDialog(DWORD thread, HWND except = nullptr, DWORD timeoutMs = 10000) {
  return guitest::FindThreadDialog(thread, except, guitest::AnyDialog, timeoutMs);
}

// The text of a message shown over `dialog` (a message box, or the program's
// error dialog), which is then closed with OK. Empty when none came.
inline std::wstring TakeMessage(DWORD thread, HWND dialog) {
  HWND box = WaitForDialog(thread, dialog);
  if (box == nullptr) return L"";
  std::wstring text = ItemText(box, 0xFFFF);  // a message box's text
  if (text.empty()) text = ItemText(box, 1058);  // the error dialog's message
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitUntilGone(box);
  return text;
}

// Runs `body` on a thread of its own with the first dialog that the calling
// (UI) thread shows; the UI thread serves the driver's SendMessage calls
// while its dialog runs.
class Driver : public guitest::DialogDriver {
 public:
  explicit Driver(std::function<void(DWORD thread, HWND dialog)> body)
      : guitest::DialogDriver(guitest::AnyDialog, std::move(body)) {}
};

inline void SetItem(HWND dialog, int id, const wchar_t* text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

inline void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Clicks OK without waiting for the handler, so that a message it shows can
// be taken by the driver.
inline void PressOk(HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// The preferences key of one test, emptied before and after, closed after.
class TestKey {
 public:
  explicit TestKey(const wchar_t* name) : m_name(name) {
    RegDeleteKeyW(HKEY_CURRENT_USER, Path().c_str());  // values only, no subkeys
    m_status = PrefsOpenKey(kBase, name);
  }
  ~TestKey() {
    PrefsCloseKey();
    RegDeleteKeyW(HKEY_CURRENT_USER, Path().c_str());  // values only, no subkeys
  }
  StatusCode status() const { return m_status; }
  std::wstring Path() const { return std::wstring(kBase) + m_name; }

  // Writes a raw value under the test's key, for values the preference
  // functions would not write themselves.
  void SetRaw(const wchar_t* value, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_SET_VALUE, &key);
    RegSetValueExW(key, value, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }

  static constexpr const wchar_t* kBase = L"Software\\Ventora Tests\\";

 private:
  std::wstring m_name;
  StatusCode m_status;
};

}  // namespace apptest
