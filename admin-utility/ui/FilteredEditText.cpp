/*
 * A subclassed edit control that checks every way text gets in. The constructor routes WM_CHAR,
 * WM_PASTE and WM_SETTEXT to handlers that apply the filter from SetFilter and then the length
 * limit from SetLengthLimit, counted in UTF-16 units or UTF-8 bytes. A typed character is refused
 * whole, pasted text is cut from its end until it fits, and text set by code is checked after the
 * base control stores it. Corrected text goes back through SetTextUnchecked, which calls the
 * original window procedure, so the WM_SETTEXT check does not run a second time.
 */
#include "admin-utility/ui/FilteredEditText.h"

#include <algorithm>
#include <utility>

#include "admin-utility/lib/TextHelpers.h"
#include "admin-utility/ui/DialogHelpers.h"
#include "admin-utility/ui/SystemHelpers.h"
#include "framework/Strings.h"

// These two are markers and must never be called: SetFilter turns -1 into no filter and -2 into
// HostNameFilter, so m_filter never holds either value.
const FilteredEditText::FilterFunction FilteredEditText::kNoFilter =
    reinterpret_cast<FilteredEditText::FilterFunction>(static_cast<INT_PTR>(-1));
const FilteredEditText::FilterFunction FilteredEditText::kHostNameFilter =
    reinterpret_cast<FilteredEditText::FilterFunction>(static_cast<INT_PTR>(-2));


FilteredEditText::FilteredEditText()
    : m_limit(-1), m_limitInUtf8(FALSE), m_filter(nullptr), m_context(0) {
  BindMessage(WM_CHAR, [this](WPARAM ch, LPARAM flags) { return OnChar(ch, flags); });
  BindMessage(WM_PASTE, [this](WPARAM, LPARAM) { return OnPaste(); });
  BindMessage(WM_SETTEXT, [this](WPARAM, LPARAM text) {
    return OnSetText(reinterpret_cast<const wchar_t*>(text));
  });
}

void FilteredEditText::Beep() { MessageBeep(MB_ICONEXCLAMATION); }

// FilterHostNameText removes refused characters from the UTF-16 copy in place. The text is written
// back only when something was removed, which is when the result is FALSE.
BOOL FilteredEditText::HostNameFilter(std::wstring& text, LPARAM) {
  std::u16string wide = fw::ToU16(text);
  if (FilterHostNameText(wide)) return TRUE;
  text = fw::ToWide(wide);
  return FALSE;
}

void FilteredEditText::SetFilter(FilterFunction filter, LPARAM context) {
  if (filter == kNoFilter) m_filter = nullptr;
  else if (filter == kHostNameFilter) m_filter = &FilteredEditText::HostNameFilter;
  else m_filter = filter;
  m_context = context;
}

void FilteredEditText::SetLengthLimit(int limit, BOOL inUtf8Bytes) {
  m_limit = limit < 0 ? -1 : limit;
  m_limitInUtf8 = inUtf8Bytes;
}

// With no filter set, every text is accepted unchanged.
BOOL FilteredEditText::FilterText(std::wstring& text) const {
  return m_filter != nullptr ? m_filter(text, m_context) : TRUE;
}

// In character mode the count is in UTF-16 units, so a character beyond 16 bits counts as two.
bool FilteredEditText::FitsLimit(const std::wstring& text) const {
  if (m_limit < 0) return true;
  if (m_limitInUtf8) {
    std::u16string wide = fw::ToU16(text);
    return Utf8LengthOf(wide.data(), wide.size()) <= static_cast<size_t>(m_limit);
  }
  return text.size() <= static_cast<size_t>(m_limit);
}

void FilteredEditText::SetTextUnchecked(const std::wstring& text) {
  CallWindowProcW(m_superProc, m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

namespace {
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

LRESULT FilteredEditText::OnChar(WPARAM ch, LPARAM) {
  // Control characters such as backspace and Ctrl shortcuts go straight to the control unchecked.
  // Input to a disabled or read-only control is also left to the control.
  if (ch < 0x20 || !IsWindowEnabled() || GetReadOnly()) return Default();
  const wchar_t unit = static_cast<wchar_t>(ch);
  if (IsLowSurrogate(unit)) {
    // The second half of a character beyond 16 bits was judged with the
    // first: it goes in after an accepted first half and nowhere else.
    int start = 0, end = 0;
    GetSel(start, end);
    const std::wstring text = GetWindowText();
    start = std::min<int>(std::min(start, end), static_cast<int>(text.size()));
    if (start > 0 && IsHighSurrogate(text[static_cast<size_t>(start) - 1])) return Default();
    return 0;
  }
  std::wstring one(1, unit);
  if (!FilterText(one)) {
    Beep();
    return 0;
  }
  // The check builds the text as it would stand after the keystroke replaces the selection.
  // Example: limit 3, text "abc" with "c" selected, typing "x" gives "abx", which fits; with
  // nothing selected it gives 4 and is refused.
  if (m_limit >= 0) {
    int start = 0, end = 0;
    GetSel(start, end);
    std::wstring text = GetWindowText();
    if (start > end) std::swap(start, end);
    start = std::min<int>(start, static_cast<int>(text.size()));
    end = std::min<int>(end, static_cast<int>(text.size()));
    text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), one);
    // A first half must leave room for the whole character.
    if (IsHighSurrogate(unit)) text.insert(static_cast<size_t>(start) + 1, 1, static_cast<wchar_t>(0xDC00));
    if (!FitsLimit(text)) {
      Beep();
      return 0;
    }
  }
  return Default();
}

LRESULT FilteredEditText::OnPaste() {
  if (!IsWindowEnabled() || GetReadOnly()) return 0;
  std::string utf8;
  if (GetClipboardTextUtf8(utf8) != kNoErr) return 0;
  std::wstring insert = fw::Utf8ToWide(utf8);
  // When the filter removed part of the clipboard text, the paste still goes ahead but ends with a
  // beep.
  bool changed = !FilterText(insert);

  int start = 0, end = 0;
  GetSel(start, end);
  std::wstring text = GetWindowText();
  if (start > end) std::swap(start, end);
  start = std::min<int>(start, static_cast<int>(text.size()));
  end = std::min<int>(end, static_cast<int>(text.size()));
  const std::wstring before = text.substr(0, static_cast<size_t>(start));
  const std::wstring after = text.substr(static_cast<size_t>(end));

  // Cut the pasted text from its end until the whole fits.
  if (m_limit >= 0) {
    if (m_limitInUtf8) {
      std::u16string rest = fw::ToU16(before + after);
      const size_t used = Utf8LengthOf(rest.data(), rest.size());
      // Example: limit 10 bytes, with the text around the selection using 7, leaves room 3. A
      // pasted "é€" (2 + 3 bytes) is cut to "é".
      const size_t room = used >= static_cast<size_t>(m_limit) ? 0 : static_cast<size_t>(m_limit) - used;
      std::u16string piece = fw::ToU16(insert);
      if (CutTextToUtf8Limit(piece, room) != 0) changed = true;
      insert = fw::ToWide(piece);
    } else {
      const size_t used = before.size() + after.size();
      const size_t room = used >= static_cast<size_t>(m_limit) ? 0 : static_cast<size_t>(m_limit) - used;
      if (insert.size() > room) {
        size_t keep = room;
        // Never split a surrogate pair.
        if (keep > 0 && insert[keep - 1] >= 0xD800 && insert[keep - 1] <= 0xDBFF) --keep;
        insert.resize(keep);
        changed = true;
      }
    }
  }
  SetTextUnchecked(before + insert + after);
  // The caret lands just after the inserted text; the selection it replaced is gone.
  const int caret = start + static_cast<int>(insert.size());
  SetSel(caret, caret);
  if (changed) Beep();
  return 0;
}

LRESULT FilteredEditText::OnSetText(const wchar_t* text) {
  // The base control stores the text first, so its result is returned even when the stored text is
  // then corrected. The `text` argument itself is not read.
  LRESULT result = Default();
  std::wstring current = GetWindowText();
  std::wstring checked = current;
  bool changed = !FilterText(checked);
  if (m_limit >= 0) {
    if (m_limitInUtf8) {
      // GetWindowTextUtf8Limited cuts `checked` from its end until it fits and reports how many
      // units it removed.
      if (GetWindowTextUtf8Limited(checked, m_limit) != 0) changed = true;
    } else if (checked.size() > static_cast<size_t>(m_limit)) {
      size_t keep = static_cast<size_t>(m_limit);
      if (keep > 0 && checked[keep - 1] >= 0xD800 && checked[keep - 1] <= 0xDBFF) --keep;
      checked.resize(keep);
      changed = true;
    }
  }
  if (changed) {
    // The corrected text is written back past OnSetText, so it is neither checked again nor made
    // to recurse.
    SetTextUnchecked(checked);
    Beep();
  }
  return result;
}
