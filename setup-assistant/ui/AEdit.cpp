/*
 * Filters what the user types or pastes before it reaches the edit control. SetUp fixes the limit,
 * the forbidden characters and whether length is counted in UTF-16 units or UTF-8 bytes. OnChar
 * and OnPaste build a candidate text with TextWithoutSelection, which removes the selection the
 * input would replace, and measure it with Fits. OnChar either passes the key to the default
 * handler or beeps and drops it. OnPaste never lets the edit paste by itself; it inserts a
 * filtered and trimmed copy of the clipboard text with ReplaceSel.
 */
#include "setup-assistant/ui/AEdit.h"

#include <algorithm>
#include <utility>

#include "setup-assistant/ui/WizardText.h"

namespace {
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

CAEdit::CAEdit() : m_maxLength(0), m_countUtf8Bytes(FALSE) {
  BindMessage(WM_CHAR, [this](WPARAM ch, LPARAM flags) { return OnChar(ch, flags); });
  BindMessage(WM_PASTE, [this](WPARAM, LPARAM) {
    LRESULT result = OnPaste();
    RepaintOnSheet();
    return result;
  });
}

void CAEdit::SetUp(int maxLength, const wchar_t* forbidden, BOOL countUtf8Bytes) {
  // A negative maximum becomes 0, which means no limit, and a null forbidden list becomes an empty
  // one.
  m_maxLength = maxLength < 0 ? 0 : maxLength;
  m_forbidden = forbidden ? forbidden : L"";
  m_countUtf8Bytes = countUtf8Bytes;
}

void CAEdit::Beep() { MessageBeep(MB_ICONEXCLAMATION); }

bool CAEdit::IsForbidden(wchar_t c) const { return m_forbidden.find(c) != std::wstring::npos; }

size_t CAEdit::Length(const std::wstring& text) const {
  // With UTF-8 counting, é is one UTF-16 unit but two bytes, and a character beyond 16 bits is two
  // units but four bytes.
  if (!m_countUtf8Bytes) return text.size();
  std::string utf8;
  Utf16ToUtf8(text, utf8);
  return utf8.size();
}

bool CAEdit::Fits(const std::wstring& text) const {
  return m_maxLength == 0 || Length(text) <= static_cast<size_t>(m_maxLength);
}

std::wstring CAEdit::TextWithoutSelection(int* start, int* end) const {
  std::wstring text = GetWindowText();
  int s = 0, e = 0;
  GetSel(s, e);
  if (s > e) std::swap(s, e);
  s = std::min<int>(std::max(s, 0), static_cast<int>(text.size()));
  e = std::min<int>(std::max(e, 0), static_cast<int>(text.size()));
  text.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
  *start = s;
  *end = e;
  return text;
}

LRESULT CAEdit::OnChar(WPARAM ch, LPARAM flags) {
  const wchar_t c = static_cast<wchar_t>(ch);
  if (!IsWindowEnabled() || GetReadOnly()) return Default();
  if (!m_forbidden.empty() && IsForbidden(c)) {
    Beep();
    return 0;
  }
  // Backspace and the other control characters below 0x20 skip the length check, so deleting still
  // works when the text is at its limit.
  if (m_maxLength == 0 || c < 0x20) return Default();
  int start = 0, end = 0;
  std::wstring text = TextWithoutSelection(&start, &end);
  if (IsLowSurrogate(c)) {
    // The second half of a character beyond 16 bits was judged with its
    // first half: it goes in right after an accepted first half only.
    if (start > 0 && IsHighSurrogate(GetWindowText()[static_cast<size_t>(start) - 1])) return Default();
    return 0;
  }
  // A first half must leave room for the whole character.
  const std::wstring unit = IsHighSurrogate(c) ? std::wstring{c, static_cast<wchar_t>(0xDC00)} : std::wstring(1, c);
  // The low word of lParam is the keystroke's repeat count, and a count of zero is taken as one.
  const int repeat = std::max(1, static_cast<int>(flags & 0xFFFF));
  // Example: with a limit of 5 UTF-8 bytes and the text "abcd" with nothing selected, typing é
  // makes 6 bytes, so fitting stays 0 and the key is refused.
  int fitting = 0;
  for (int i = 0; i < repeat; ++i) {
    text.insert(static_cast<size_t>(start), unit);
    if (!Fits(text)) break;
    ++fitting;
  }
  if (fitting == 0) {
    Beep();
    return 0;
  }
  return Default();
}

LRESULT CAEdit::OnPaste() {
  if (!IsWindowEnabled() || GetReadOnly()) return 0;
  std::wstring pasted;
  bool haveText = false;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(m_hWnd)) {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* p = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (p != nullptr) {
      // Within the block even when the text lacks its terminator.
      const size_t room = GlobalSize(data) / sizeof(wchar_t);
      size_t n = 0;
      while (n < room && p[n] != 0) ++n;
      pasted.assign(p, n);
      haveText = true;
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  if (!haveText) {
    Beep();
    return 0;
  }
  pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [this](wchar_t c) { return IsForbidden(c); }),
               pasted.end());
  int start = 0, end = 0;
  const std::wstring rest = TextWithoutSelection(&start, &end);
  if (m_maxLength != 0) {
    // Characters are cut from the end until the text fits. Example: with a limit of 8 characters,
    // "abcdef" left after removing the selection and "12345" pasted, the paste becomes "12".
    while (!pasted.empty()) {
      std::wstring whole = rest;
      whole.insert(static_cast<size_t>(start), pasted);
      if (Fits(whole)) break;
      pasted.pop_back();
      // Never leave half of a pair at the end.
      if (!pasted.empty() && IsHighSurrogate(pasted.back())) pasted.pop_back();
    }
    if (pasted.empty()) {
      Beep();
      return 0;
    }
  }
  // With no limit, a paste that the filter emptied does nothing and does not beep.
  if (pasted.empty()) return 0;
  // Replacing the selection keeps undo and leaves the caret after the
  // pasted text, scrolled into view.
  SetSel(start, end);
  ReplaceSel(pasted.c_str(), TRUE);
  SendMessage(EM_SCROLLCARET);
  return 0;
}
