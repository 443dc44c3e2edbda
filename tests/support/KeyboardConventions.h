// The keyboard conventions every page and dialog of both programs keeps,
// checked on the window as it is shown (texts set at run time included):
// no two controls reached by one access key, every button and every label
// of a field with a key, and Enter in a field pressing the button drawn as
// default. Every dialog template of both programs is checked as its
// template has it (the look tests' walk of every template), and the walks
// of each program's windows that show pages and dialogs in the states that
// change their texts hand each to KeyboardFaults.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace guitest {

// The character after a single "&", upper-cased; 0 when there is none.
inline wchar_t AccessKeyOf(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return static_cast<wchar_t>(towupper(text[i + 1]));
  }
  return 0;
}

namespace keys {

inline std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

inline std::wstring ClassOf(HWND h) {
  wchar_t name[64] = {};
  GetClassNameW(h, name, 64);
  return name;
}

inline std::wstring TextOf(HWND h) {
  wchar_t text[1024] = {};
  GetWindowTextW(h, text, 1024);
  return text;
}

inline bool Is(HWND h, const wchar_t* cls) { return lstrcmpiW(ClassOf(h).c_str(), cls) == 0; }

inline DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }

// A child that holds controls of its own (a page, a sheet): its controls
// belong to the same window as far as keys go.
inline bool HoldsControls(HWND h) {
  return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0 || Is(h, L"#32770");
}

inline bool IsButtonKind(HWND h, bool* label) {
  *label = false;
  if (!Is(h, L"Button")) return false;
  switch (StyleOf(h) & BS_TYPEMASK) {
    case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON: case BS_CHECKBOX: case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE: case BS_AUTORADIOBUTTON:
      return true;
    case BS_GROUPBOX:
      *label = true;  // its key moves to the control after it, as a label's
      return true;
    default:
      return false;
  }
}

inline bool IsPushButton(HWND h) {
  const DWORD type = StyleOf(h) & BS_TYPEMASK;
  return Is(h, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// A static that draws its "&" as an underline and says something.
inline bool IsLabel(HWND h) {
  if (!Is(h, L"Static") || (StyleOf(h) & SS_NOPREFIX)) return false;
  switch (StyleOf(h) & SS_TYPEMASK) {
    case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_SIMPLE: case SS_LEFTNOWORDWRAP: break;
    default: return false;
  }
  for (wchar_t c : TextOf(h))
    if (iswalnum(c)) return true;
  return false;
}

// Controls that take the focus and carry no text of their own.
inline bool IsField(HWND h) {
  static const wchar_t* const kFields[] = {L"Edit",           L"ComboBox",          L"ListBox",
                                           L"SysListView32",  L"SysTreeView32",     L"SysIPAddress32",
                                           L"msctls_trackbar32", L"msctls_hotkey32", L"SysDateTimePick32"};
  for (const wchar_t* name : kFields)
    if (Is(h, name)) return true;
  return false;
}

// The shown controls of `window` and of the pages and sheets inside it, in
// the order Tab and the dialog manager see them.
inline void ShownControls(HWND window, std::vector<HWND>* out) {
  for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    if (HoldsControls(c)) {
      ShownControls(c, out);
      continue;
    }
    out->push_back(c);
  }
}

// Where a label's key takes the keyboard: the next shown control after it
// that Tab stops at (disabled or not: it may be enabled later), as the
// dialog manager moves on from a label.
inline HWND LabelTarget(const std::vector<HWND>& controls, size_t label) {
  for (size_t i = label + 1; i < controls.size(); ++i) {
    HWND c = controls[i];
    if (IsLabel(c)) continue;
    bool groupLabel = false;
    if (IsButtonKind(c, &groupLabel) && groupLabel) continue;
    if (StyleOf(c) & WS_TABSTOP) return c;
    // A radio button after the first of its group is reached through it.
    if (Is(c, L"Button") && ((StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON ||
                             (StyleOf(c) & BS_TYPEMASK) == BS_RADIOBUTTON))
      return c;
  }
  return nullptr;
}

inline std::string Name(HWND h) { return "\"" + Narrow(TextOf(h)) + "\" (" + std::to_string(GetDlgCtrlID(h)) + ")"; }

}  // namespace keys

// Buttons that need no access key of their own: Enter, Escape and F1 press
// OK, Cancel and Help (whatever they are called), a wizard's Next and
// Finish are its default buttons, and a disabled button only shows a state.
inline bool NeedsNoAccessKey(HWND button) {
  const int id = GetDlgCtrlID(button);
  return id == IDOK || id == IDCANCEL || id == IDHELP || id == 0x3024 /* Next */ || id == 0x3025 /* Finish */ ||
         (keys::StyleOf(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON || !IsWindowEnabled(button);
}

// What is wrong with the access keys of `window` as it is shown now, one
// line each; empty when nothing is.
inline std::vector<std::string> AccessKeyFaults(HWND window) {
  std::vector<std::string> faults;
  std::vector<HWND> controls;
  keys::ShownControls(window, &controls);
  std::map<wchar_t, std::map<HWND, HWND>> reached;  // key -> control reached -> control that offers the key
  for (size_t i = 0; i < controls.size(); ++i) {
    HWND c = controls[i];
    bool groupLabel = false;
    const bool button = keys::IsButtonKind(c, &groupLabel);
    const bool label = keys::IsLabel(c) || groupLabel;
    if (!button && !label) continue;
    const wchar_t key = AccessKeyOf(keys::TextOf(c));
    HWND target = label ? keys::LabelTarget(controls, i) : c;
    if (key == 0) {
      // A label names the field right after it ("Name:"); a sentence
      // before a field explains rather than names it.
      const std::wstring text = keys::TextOf(c);
      const bool names = label && !groupLabel && target != nullptr && keys::IsField(target) &&
                         i + 1 < controls.size() && controls[i + 1] == target && !text.empty() && text.back() == L':';
      if ((button && !groupLabel && !NeedsNoAccessKey(c)) || names)
        faults.push_back(keys::Name(c) + " has no access key");
      continue;
    }
    if (target == nullptr) continue;
    reached[key].emplace(target, c);
  }
  for (const auto& entry : reached) {
    if (entry.second.size() < 2) continue;
    std::string line = std::string("Alt+") + static_cast<char>(entry.first) + " reaches";
    for (const auto& target : entry.second) line += " " + keys::Name(target.second);
    faults.push_back(line);
  }
  return faults;
}

// The control with the keyboard in `window`'s thread (which may be another
// than the caller's: a test's driver thread looks at the program's).
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// What Enter does in each field of `dialog` (a top-level dialog or sheet,
// on any thread) as it is shown now: it must press the button drawn as
// default, or, where none is drawn, press no button. One line per fault.
// Each field gets the keyboard in turn; the focus is put back afterwards.
inline std::vector<std::string> EnterFaults(HWND dialog) {
  std::vector<std::string> faults;
  std::vector<HWND> controls;
  keys::ShownControls(dialog, &controls);
  HWND before = FocusOf(dialog);
  for (HWND field : controls) {
    if (!keys::IsField(field) || !IsWindowEnabled(field)) continue;
    if (keys::Is(field, L"Edit") && (keys::StyleOf(field) & ES_READONLY)) continue;
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    HWND focus = FocusOf(dialog);
    // The field's own parts (an address control's octets, a combo's edit)
    // ask for Enter as the field does.
    const LRESULT code = SendMessageW(focus != nullptr ? focus : field, WM_GETDLGCODE, VK_RETURN, 0);
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) continue;  // the field takes Enter itself
    std::vector<HWND> drawn;
    for (HWND c : controls)
      if (keys::Is(c, L"Button") && (keys::StyleOf(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) drawn.push_back(c);
    // Where the dialog manager sends Enter from a field.
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND pressed = GetDlgItem(dialog, id);
    const bool pressesSomething = pressed != nullptr ? IsWindowEnabled(pressed) != FALSE : id == IDOK;
    std::string fault;
    if (drawn.size() > 1) {
      fault = "two buttons are drawn as default";
    } else if (drawn.empty()) {
      // Without a button drawn as default Enter may still send OK to a
      // dialog without one; whether the dialog then does anything only its
      // own tests can tell (the wizard's wait, say).
      if (pressesSomething && pressed != nullptr && IsWindowVisible(pressed))
        fault = "Enter presses " + keys::Name(pressed) + ", not drawn as default";
    } else if (pressed != drawn[0]) {
      fault = keys::Name(drawn[0]) + " is drawn as default, Enter sends command " + std::to_string(id);
    }
    if (!fault.empty()) faults.push_back("in " + keys::Name(field) + ": " + fault);
  }
  if (before != nullptr && IsWindow(before)) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(before), TRUE);
  return faults;
}

// Both checks on a shown window (a dialog, a sheet, a window with a sheet
// inside): its access keys as a whole, and Enter in each of its fields.
inline std::vector<std::string> KeyboardFaults(HWND window) {
  std::vector<std::string> faults = AccessKeyFaults(window);
  for (const std::string& fault : EnterFaults(GetAncestor(window, GA_ROOT))) faults.push_back(fault);
  return faults;
}

// The dialog templates of this executable's resources (the program's, which
// the test links), so that a walk can say which it never showed.
inline BOOL CALLBACK CollectDialogId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::set<int>*>(param)->insert(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}
inline std::set<int> DialogTemplateIds() {
  std::set<int> ids;
  EnumResourceNamesW(GetModuleHandleW(nullptr), RT_DIALOG, &CollectDialogId, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

}  // namespace guitest
