// Reads dialog templates (RT_DIALOG, either form) as the resource compiler
// wrote them, for the tests that hold every dialog of a program to the
// window conventions: the shell font, access keys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace guitest {

struct TemplateItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  DWORD id = 0;
  std::wstring className;  // the predefined classes by name ("Button", "Edit", ...)
  std::wstring text;       // empty for an ordinal (an icon's resource id)
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  WORD pointSize = 0;
  std::wstring caption;
  std::wstring fontFace;
  std::vector<TemplateItem> items;
};

namespace detail {

class TemplateReader {
 public:
  TemplateReader(const BYTE* data, size_t size) : p_(data), end_(data + size), start_(data) {}
  bool ok() const { return ok_; }
  WORD Word() {
    WORD v = 0;
    Take(&v, 2);
    return v;
  }
  DWORD Dword() {
    DWORD v = 0;
    Take(&v, 4);
    return v;
  }
  void Skip(size_t n) {
    if (static_cast<size_t>(end_ - p_) < n) {
      ok_ = false;
      p_ = end_;
    } else {
      p_ += n;
    }
  }
  void AlignDword() { Skip((4 - static_cast<size_t>(p_ - start_) % 4) % 4); }
  // A NUL-terminated UTF-16 text.
  std::wstring Text() {
    std::wstring s;
    for (WORD c = Word(); ok_ && c != 0; c = Word()) s += static_cast<wchar_t>(c);
    return s;
  }
  // A text, or 0xFFFF and an ordinal (returned in `ordinal`, the text empty).
  std::wstring TextOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    if (static_cast<size_t>(end_ - p_) >= 2 && p_[0] == 0xFF && p_[1] == 0xFF) {
      Skip(2);
      *ordinal = Word();
      return std::wstring();
    }
    return Text();
  }

 private:
  void Take(void* out, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n) {
      ok_ = false;
      p_ = end_;
      return;
    }
    std::memcpy(out, p_, n);
    p_ += n;
  }
  const BYTE* p_;
  const BYTE* end_;
  const BYTE* start_;
  bool ok_ = true;
};

inline std::wstring PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: return L"#" + std::to_wstring(atom);
  }
}

}  // namespace detail

// False when the bytes are not a whole template.
inline bool ParseDialogTemplate(const void* bytes, size_t size, DialogTemplate* out) {
  detail::TemplateReader r(static_cast<const BYTE*>(bytes), size);
  DialogTemplate t;
  const bool extended = size >= 4 && static_cast<const BYTE*>(bytes)[2] == 0xFF &&
                        static_cast<const BYTE*>(bytes)[3] == 0xFF;
  WORD count = 0;
  if (extended) {
    r.Skip(4);  // version, signature
    r.Dword();  // help id
    t.exStyle = r.Dword();
    t.style = r.Dword();
  } else {
    t.style = r.Dword();
    t.exStyle = r.Dword();
  }
  count = r.Word();
  r.Skip(8);  // x, y, cx, cy
  WORD ordinal;
  r.TextOrOrdinal(&ordinal);  // menu
  r.TextOrOrdinal(&ordinal);  // class
  t.caption = r.Text();
  if (t.style & DS_SETFONT) {
    t.pointSize = r.Word();
    if (extended) r.Skip(4);  // weight, italic, charset
    t.fontFace = r.Text();
  }
  for (WORD i = 0; i < count && r.ok(); ++i) {
    r.AlignDword();
    TemplateItem item;
    if (extended) {
      r.Dword();  // help id
      item.exStyle = r.Dword();
      item.style = r.Dword();
      r.Skip(8);
      item.id = r.Dword();
    } else {
      item.style = r.Dword();
      item.exStyle = r.Dword();
      r.Skip(8);
      item.id = r.Word();
    }
    std::wstring cls = r.TextOrOrdinal(&ordinal);
    item.className = ordinal != 0 ? detail::PredefinedClass(ordinal) : cls;
    item.text = r.TextOrOrdinal(&ordinal);
    const WORD extra = r.Word();
    r.Skip(extra);
    t.items.push_back(item);
  }
  if (!r.ok()) return false;
  *out = t;
  return true;
}

}  // namespace guitest
