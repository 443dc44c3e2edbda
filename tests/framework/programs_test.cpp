// The programs as built hold to the window conventions every dialog is
// written for (README.md): read back from each program's own file, its
// manifest asks for the version 6 common controls, DPI awareness and no
// elevation, and every dialog template uses the shell font and gives its
// buttons and the labels of its fields access keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "tests/support/DialogTemplate.h"
#include "tests/support/KeyboardConventions.h"

namespace {

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// Every program the build made: the executables in each program's main/
// folder (the Admin Utility's, and the Setup Assistant's once it has one).
std::vector<std::wstring> Programs() {
  std::vector<std::wstring> found;
  for (const wchar_t* folder : {L"admin-utility\\main\\", L"setup-assistant\\main\\"}) {
    const std::wstring dir = std::wstring(L"" VENTORA_BINARY_DIR L"\\") + folder;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((dir + L"*.exe").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) continue;
    do found.push_back(dir + data.cFileName);
    while (FindNextFileW(search, &data));
    FindClose(search);
  }
  return found;
}

class Program {
 public:
  explicit Program(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~Program() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE get() const { return module_; }

  std::string Resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return std::string();
    HGLOBAL loaded = LoadResource(module_, found);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module_, found)) : std::string();
  }

  std::vector<WORD> DialogIds() const {
    std::vector<WORD> ids;
    EnumResourceNamesW(module_, RT_DIALOG, &Program::CollectId, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

 private:
  static BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name))
      reinterpret_cast<std::vector<WORD>*>(param)->push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
  }
  HMODULE module_;
};

using guitest::AccessKeyOf;

bool IsButtonWithText(const guitest::TemplateItem& item) {
  if (item.className != L"Button" || item.text.empty()) return false;
  switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON: case BS_CHECKBOX: case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE: case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;  // group boxes, owner-drawn buttons
  }
}

// Enter and Escape press OK and Cancel (whatever they are called), and a
// disabled button only shows a state: none of these needs a key.
bool NeedsNoKey(const guitest::TemplateItem& item) {
  return item.id == IDOK || item.id == IDCANCEL || (item.style & WS_DISABLED) != 0;
}

// A text that the dialog manager draws with its "&" as an underline, and
// that says something (not the dot between the parts of an address).
bool IsLabelText(const guitest::TemplateItem& item) {
  if (item.className != L"Static" || (item.style & SS_NOPREFIX)) return false;
  bool words = false;
  for (wchar_t c : item.text) words = words || iswalnum(c);
  if (!words) return false;
  switch (item.style & SS_TYPEMASK) {
    case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP:
      return true;
    default:
      return false;
  }
}

// Controls that take the focus and carry no text of their own: a label
// before one of them names it.
bool IsField(const guitest::TemplateItem& item) {
  static const wchar_t* const kFields[] = {L"Edit",           L"ComboBox",          L"ListBox",
                                           L"SysListView32",  L"SysTreeView32",     L"SysIPAddress32",
                                           L"msctls_trackbar32", L"msctls_hotkey32", L"SysDateTimePick32"};
  for (const wchar_t* name : kFields)
    if (lstrcmpiW(item.className.c_str(), name) == 0) return true;
  return false;
}

// What is wrong with one template, one line each; empty when nothing is.
// Two buttons sharing a key are a fault (the key no longer presses either);
// a label may share one, which then steps through the fields it names, as
// large dialogs need.
std::vector<std::string> ConventionFaults(const guitest::DialogTemplate& t) {
  std::vector<std::string> faults;
  if ((t.style & DS_SHELLFONT) != DS_SHELLFONT) faults.push_back("not DS_SHELLFONT");
  if (t.fontFace != L"MS Shell Dlg 2" || t.pointSize != 8)
    faults.push_back("font " + Narrow(t.fontFace) + " " + std::to_string(t.pointSize) + ", not MS Shell Dlg 2 8");
  std::map<wchar_t, std::string> keys;
  for (size_t i = 0; i < t.items.size(); ++i) {
    const guitest::TemplateItem& item = t.items[i];
    const bool button = IsButtonWithText(item) && !NeedsNoKey(item);
    const bool label = IsLabelText(item) && i + 1 < t.items.size() && IsField(t.items[i + 1]);
    const wchar_t key = AccessKeyOf(item.text);
    if ((button || label) && key == 0) faults.push_back("\"" + Narrow(item.text) + "\" has no access key");
    if (key != 0 && button) {
      auto known = keys.find(key);
      if (known != keys.end())
        faults.push_back("\"" + Narrow(item.text) + "\" and \"" + known->second + "\" share an access key");
      else
        keys[key] = Narrow(item.text);
    }
  }
  return faults;
}

TEST(Programs, TheBuildMadeTheAdminUtility) {
  bool admin = false;
  for (const std::wstring& path : Programs())
    if (path.find(L"VentoraAdminUtility.exe") != std::wstring::npos) admin = true;
  EXPECT_TRUE(admin) << "no program under " << VENTORA_BINARY_DIR;
}

TEST(Programs, EachCarriesTheApplicationManifest) {
  for (const std::wstring& path : Programs()) {
    SCOPED_TRACE(Narrow(path));
    Program program(path);
    ASSERT_NE(program.get(), nullptr);
    const std::string manifest =
        program.Resource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("<dpiAware>true</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  }
}

TEST(Programs, EveryDialogUsesTheShellFontAndAccessKeys) {
  for (const std::wstring& path : Programs()) {
    SCOPED_TRACE(Narrow(path));
    Program program(path);
    ASSERT_NE(program.get(), nullptr);
    for (WORD id : program.DialogIds()) {
      const std::string bytes = program.Resource(MAKEINTRESOURCEW(id), RT_DIALOG);
      guitest::DialogTemplate t;
      ASSERT_TRUE(guitest::ParseDialogTemplate(bytes.data(), bytes.size(), &t)) << "dialog " << id;
      for (const std::string& fault : ConventionFaults(t))
        ADD_FAILURE() << "dialog " << id << " \"" << Narrow(t.caption) << "\": " << fault;
    }
  }
}

// The rules themselves, on templates made to break them.
TEST(Programs, TheConventionCheckFindsEachFault) {
  guitest::DialogTemplate good;
  good.style = DS_SHELLFONT | WS_POPUP;
  good.fontFace = L"MS Shell Dlg 2";
  good.pointSize = 8;
  good.items = {{SS_LEFT, 0, 1, L"Static", L"&Name:"},
                {ES_AUTOHSCROLL, 0, 2, L"Edit", L""},
                {SS_LEFT | SS_NOPREFIX, 0, 3, L"Static", L"value & more"},
                {BS_AUTOCHECKBOX, 0, 4, L"Button", L"&Remember"},
                {SS_LEFT, 0, 8, L"Static", L"Also &named:"},
                {ES_AUTOHSCROLL, 0, 9, L"Edit", L""},
                {SS_LEFT, 0, 10, L"Static", L"."},
                {ES_AUTOHSCROLL, 0, 11, L"Edit", L""},
                {BS_AUTOCHECKBOX | WS_DISABLED, 0, 12, L"Button", L"Installed"},
                {BS_GROUPBOX, 0, 5, L"Button", L"Details"},
                {BS_DEFPUSHBUTTON, 0, IDOK, L"Button", L"Done"},
                {BS_PUSHBUTTON, 0, IDCANCEL, L"Button", L"Close"},
                {BS_PUSHBUTTON, 0, 13, L"Button", L"&Apply"}};
  EXPECT_TRUE(ConventionFaults(good).empty());

  const struct {
    const char* what;
    void (*spoil)(guitest::DialogTemplate&);
  } cases[] = {
      {"old font", [](guitest::DialogTemplate& t) { t.fontFace = L"MS Shell Dlg"; }},
      {"DS_SETFONT only", [](guitest::DialogTemplate& t) { t.style = DS_SETFONT | WS_POPUP; }},
      {"label without key", [](guitest::DialogTemplate& t) { t.items[0].text = L"Name:"; }},
      {"enabled button without key", [](guitest::DialogTemplate& t) { t.items[8].style = BS_AUTOCHECKBOX; }},
      {"button without key", [](guitest::DialogTemplate& t) { t.items[3].text = L"Remember"; }},
      {"escaped ampersand only", [](guitest::DialogTemplate& t) { t.items[3].text = L"Save && Remember"; }},
      {"key of two buttons", [](guitest::DialogTemplate& t) { t.items[3].text = L"&Apply all"; }},
      {"label of a field without key", [](guitest::DialogTemplate& t) { t.items[4].text = L"Also named:"; }},
  };
  for (const auto& c : cases) {
    guitest::DialogTemplate t = good;
    c.spoil(t);
    EXPECT_FALSE(ConventionFaults(t).empty()) << c.what;
  }
}

// The manifest takes effect: this executable carries it too, and under it
// a button is the common controls' button, not the system's older one.
TEST(Programs, TheManifestBringsTheVersion6CommonControls) {
  InitCommonControls();
  HWND button = CreateWindowExW(0, L"Button", L"Sample", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 24, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(button, nullptr);
  const void* procedure = reinterpret_cast<const void*>(GetClassLongPtrW(button, GCLP_WNDPROC));
  HMODULE owner = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(procedure), &owner));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(owner, path, MAX_PATH);
  DestroyWindow(button);
  std::wstring name(path);
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  EXPECT_NE(name.find(L"comctl32"), std::wstring::npos) << Narrow(name);
}

}  // namespace

namespace {

// A shown dialog of made-up controls, for the check of shown windows.
struct MadeDialog {
  HWND dialog = nullptr;
  MadeDialog() {
    dialog = CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", L"Made", WS_POPUP | WS_CAPTION, 0, 0, 400, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~MadeDialog() { DestroyWindow(dialog); }
  HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    static int y = 0;
    y = (y + 20) % 260;
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 180, 18, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  }
};

}  // namespace

// The check of shown windows, on dialogs made to break it: keys that reach
// two controls (labels included, hidden ones not), buttons and labels of
// fields without one, and a button drawn as default that Enter does not
// press.
TEST(Programs, TheCheckOfShownWindowsFindsEachFault) {
  const struct {
    const char* what;
    bool fault;
    void (*spoil)(MadeDialog&, HWND apply, HWND label2);
  } cases[] = {
      {"as made", false, [](MadeDialog&, HWND, HWND) {}},
      {"two labels share a key", true, [](MadeDialog&, HWND, HWND l) { SetWindowTextW(l, L"&Nickname:"); }},
      {"a label and a button share a key", true,
       [](MadeDialog&, HWND, HWND l) { SetWindowTextW(l, L"&Alias:"); }},
      {"a hidden label shares a key", false,
       [](MadeDialog&, HWND, HWND l) {
         SetWindowTextW(l, L"&Nickname:");
         ShowWindow(l, SW_HIDE);
       }},
      {"a label of a field without a key", true, [](MadeDialog&, HWND, HWND l) { SetWindowTextW(l, L"Alias:"); }},
      {"a button without a key", true, [](MadeDialog&, HWND a, HWND) { SetWindowTextW(a, L"Apply"); }},
      // A page inside the window draws a button of its own as default:
      // Enter in a field presses the window's.
      {"a page's button drawn as default besides the window's", true,
       [](MadeDialog& d, HWND, HWND) {
         HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", L"", WS_CHILD | WS_VISIBLE | DS_CONTROL, 200, 0,
                                     190, 100, d.dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
         CreateWindowExW(0, L"Button", L"&Save", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 80, 20,
                         page, reinterpret_cast<HMENU>(20), GetModuleHandleW(nullptr), nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MadeDialog d;
    ASSERT_NE(d.dialog, nullptr);
    d.Add(L"Static", L"&Name:", SS_LEFT, 10);
    d.Add(L"Edit", L"", WS_TABSTOP | WS_BORDER, 11);
    HWND label2 = d.Add(L"Static", L"&Title:", SS_LEFT, 12);
    d.Add(L"Edit", L"", WS_TABSTOP | WS_BORDER, 13);
    HWND apply = d.Add(L"Button", L"&Apply", WS_TABSTOP | BS_PUSHBUTTON, 14);
    d.Add(L"Button", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    d.Add(L"Button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    SendMessageW(d.dialog, DM_SETDEFID, IDOK, 0);
    ShowWindow(d.dialog, SW_SHOWNOACTIVATE);
    c.spoil(d, apply, label2);
    const std::vector<std::string> faults = guitest::KeyboardFaults(d.dialog);
    EXPECT_EQ(!faults.empty(), c.fault) << (faults.empty() ? std::string("none") : faults[0]);
  }
}
