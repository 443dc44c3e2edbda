// UTF-8 <-> UTF-16 conversion.
#include <gtest/gtest.h>

#include <string>

#include "basestation/core/TextConversion.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Valid UTF-8 paired with its UTF-16 form. The cases are checked in both directions and, on
// Windows, against the system converter.
struct ValidCase {
  const char* utf8;
  std::u16string utf16;
};

const ValidCase kValid[] = {
    {"", u""},
    {"Base Station 5009", u"Base Station 5009"},
    {"Caf\xC3\xA9 \xC3\x9F", u"Caf\u00E9 \u00DF"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
    {"\xF0\x9F\x93\xB6 ok", u"\U0001F4F6 ok"},               // surrogate pair
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                      // highest code point
    {"\xEF\xBB\xBF" "x", u"\uFEFFx"},                          // a byte-order mark is kept
    {"\xE2\x82\xAC\xF0\x90\x80\x80", u"\u20AC\U00010000"},
};

TEST(TextConversion, ValidTextRoundTrips) {
  for (const ValidCase& c : kValid) {
    // Outputs start as "stale" to show that a conversion replaces their contents rather than
    // appending.
    std::u16string wide = u"stale";
    ASSERT_EQ(Utf8ToCString(c.utf8, wide), kNoErr) << c.utf8;
    EXPECT_EQ(wide, c.utf16) << c.utf8;
    std::string narrow = "stale";
    ASSERT_EQ(CStringToUtf8(c.utf16, narrow), kNoErr) << c.utf8;
    EXPECT_EQ(narrow, c.utf8);
    std::u16string again;
    // The std::string overload with kLibraryStatus still returns kNoErr for valid text.
    ASSERT_EQ(Utf8StringToCString(narrow, again, TextErrorStyle::kLibraryStatus), kNoErr);
    EXPECT_EQ(again, c.utf16);
  }
}

// Each byte that cannot start or continue a valid sequence gives its own U+FFFD. Overlong forms,
// encoded surrogates and values above U+10FFFF yield one per byte. A valid prefix cut short, such
// as E2 82 before 'x', yields a single U+FFFD.
TEST(TextConversion, IllFormedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\x80\x80", u"\uFFFD\uFFFD"},              // stray trail bytes, one each
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong "/"
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},    // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82" "x", u"\uFFFDx"},               // a cut sequence is one replacement
      {"x\xF0\x9F\x93", u"x\uFFFD"},              // cut at the end of the text
      {"\xC3", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u16string wide;
    ASSERT_EQ(Utf8ToCString(c.utf8, wide), kNoErr);
    EXPECT_EQ(wide, c.utf16) << c.utf8;
  }
}

// A lone surrogate becomes EF BF BD, the UTF-8 form of U+FFFD. A low surrogate before a high one
// counts as two lone ones.
TEST(TextConversion, UnpairedSurrogatesBecomeReplacementCharacters) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {std::u16string(1, u'\xD83D'), "\xEF\xBF\xBD"},
      {std::u16string(u"a") + u'\xDC00' + u"b", "a\xEF\xBF\xBD" "b"},
      {std::u16string(1, u'\xDC00') + u'\xD800', "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
  };
  for (const Case& c : cases) {
    std::string narrow;
    ASSERT_EQ(CStringToUtf8(c.utf16, narrow), kNoErr);
    EXPECT_EQ(narrow, c.utf8);
  }
}

TEST(TextConversion, NullTextPerErrorStyle) {
  std::u16string wide = u"stale";
  // By default a null text counts as empty, clearing the output and returning kNoErr. With
  // kLibraryStatus it returns kSizeErr and leaves the output unchanged.
  EXPECT_EQ(Utf8ToCString(nullptr, wide), kNoErr);
  EXPECT_TRUE(wide.empty());
  wide = u"stale";
  EXPECT_EQ(Utf8ToCString(nullptr, wide, TextErrorStyle::kLibraryStatus), kSizeErr);
  EXPECT_EQ(wide, u"stale");
}

#ifdef _WIN32
// Windows' own converter is the reference for valid text.
TEST(TextConversion, MatchesCodePage65001ForValidText) {
  for (const ValidCase& c : kValid) {
    std::string in(c.utf8);
    // Empty text is skipped because MultiByteToWideChar returns 0 for zero-length input, which the
    // ASSERT_GT would reject.
    if (in.empty()) continue;
    wchar_t wide[64];
    // The 64-unit buffer is larger than any case needs, so a positive count means the whole text
    // converted.
    int n = MultiByteToWideChar(CP_UTF8, 0, in.data(), static_cast<int>(in.size()), wide, 64);
    ASSERT_GT(n, 0);
    std::u16string ours;
    ASSERT_EQ(Utf8StringToCString(in, ours), kNoErr);
    EXPECT_EQ(ours, std::u16string(reinterpret_cast<const char16_t*>(wide), n)) << c.utf8;
    char narrow[64];
    int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, narrow, 64, nullptr, nullptr);
    ASSERT_GT(m, 0);
    std::string back;
    ASSERT_EQ(CStringToUtf8(ours, back), kNoErr);
    EXPECT_EQ(back, std::string(narrow, m));
  }
}
#endif

}  // namespace
