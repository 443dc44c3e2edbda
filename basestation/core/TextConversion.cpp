// UTF-8 <-> UTF-16 conversion with U+FFFD for ill-formed input.
#include "basestation/core/TextConversion.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

const char32_t kReplacement = 0xFFFD;

// Encodes a code point up to U+10FFFF in one to four bytes; surrogate values never arrive, as both
// converters replace or exclude them.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Above U+FFFF the offset from 0x10000 is split into two 10-bit halves: U+1F600 gives 0xF600 and
// so D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 | c >> 10));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

bool IsTrail(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string Utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    // Only a high surrogate followed at once by a low one forms a pair; any other surrogate
    // becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf8ToUtf16(const char* text, size_t length) {
  std::u16string out;
  out.reserve(length);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < length) {
    unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Lead byte: how many trail bytes follow, and the range the first trail
    // byte must fall in so that the sequence is neither overlong, nor a
    // surrogate, nor beyond U+10FFFF.
    size_t trail;
    unsigned char firstLow = 0x80, firstHigh = 0xBF;
    char32_t c;
    // Stray trail bytes, C0, C1 and F5 to FF never start a valid sequence; each becomes one U+FFFD
    // and advances one byte.
    if (b >= 0xC2 && b <= 0xDF) {
      trail = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      trail = 2;
      c = b & 0x0F;
      // E0 and F0 need a higher first trail byte to exclude overlong forms. ED needs a lower one
      // to exclude surrogates, and F4 a lower one to stay within U+10FFFF.
      if (b == 0xE0) firstLow = 0xA0;
      if (b == 0xED) firstHigh = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      trail = 3;
      c = b & 0x07;
      if (b == 0xF0) firstLow = 0x90;
      if (b == 0xF4) firstHigh = 0x8F;
    } else {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= trail && i + j < length; ++j) {
      unsigned char t = p[i + j];
      bool ok = j == 1 ? (t >= firstLow && t <= firstHigh) : IsTrail(t);
      if (!ok) break;
      c = c << 6 | (t & 0x3F);
    }
    // Example: E2 82 41 fails at 41 with j at 2, so one U+FFFD is emitted and 41 is read next as
    // "A". A sequence cut short by the end of the text is handled the same way.
    if (j <= trail) {
      // The maximal ill-formed prefix becomes one replacement character.
      out.push_back(static_cast<char16_t>(kReplacement));
      i += j;
      continue;
    }
    AppendUtf16(out, c);
    i += trail + 1;
  }
  return out;
}

StatusCode CStringToUtf8(const std::u16string& wide, std::string& out, TextErrorStyle style) {
  // The style only chooses which codes report failures: allocation failure and any other exception
  // map to Windows codes or to the common ones.
  const bool windows = style == TextErrorStyle::kWindowsErrors;
  if (wide.empty()) {
    out.clear();
    return kNoErr;
  }
  try {
    out = Utf16ToUtf8(wide.data(), wide.size());
  } catch (const std::bad_alloc&) {
    return windows ? kWinInsufficientBuffer : kNoMemoryErr;
  } catch (...) {
    return windows ? kWinNoUnicodeTranslation : kExceptionErr;
  }
  return kNoErr;
}

StatusCode Utf8ToCString(const char* utf8, std::u16string& out, TextErrorStyle style) {
  const bool windows = style == TextErrorStyle::kWindowsErrors;
  // A null pointer is a size error in the common style but an empty result in the Windows style.
  if (utf8 == nullptr) {
    if (!windows) return kSizeErr;
    out.clear();
    return kNoErr;
  }
  try {
    out = Utf8ToUtf16(utf8, std::strlen(utf8));
  } catch (const std::bad_alloc&) {
    return windows ? kWinInsufficientBuffer : kNoMemoryErr;
  } catch (...) {
    return windows ? kWinNoUnicodeTranslation : kExceptionErr;
  }
  return kNoErr;
}

StatusCode Utf8StringToCString(const std::string& utf8, std::u16string& out, TextErrorStyle style) {
  // Passing c_str to a strlen-based reader means conversion stops at the first embedded NUL.
  return Utf8ToCString(utf8.c_str(), out, style);
}
