/*
 * Masks secrets in log text in two passes. First, elements whose local name ends in key, password,
 * passphrase or material lose their content. Then name=value and name: value fields with such
 * names lose their value. Each secret becomes kMask, while an empty value stays empty. Name
 * endings match without regard to case.
 */
#include "setup-assistant/lib/LogRedaction.h"

#include <cwctype>

namespace logredact {

const wchar_t* const kMask = L"********";

namespace {

// Only the word's characters are lowercased, so suffixes must be given in lower case; e.g.
// "NetworkKey" ends with "key".
bool EndsWithNoCase(const std::wstring& word, const wchar_t* suffix) {
  const std::wstring s(suffix);
  if (word.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (static_cast<wchar_t>(std::towlower(word[word.size() - s.size() + i])) != s[i]) return false;
  }
  return true;
}

bool IsSecretName(const std::wstring& name) {
  return EndsWithNoCase(name, L"key") || EndsWithNoCase(name, L"password") ||
         EndsWithNoCase(name, L"passphrase") || EndsWithNoCase(name, L"material");
}

// The colon admits a namespace prefix into an element name.
bool IsNameChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L':' || c == L'_' || c == L'-' || c == L'.';
}

bool IsWordChar(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_'; }

// <name ...>secret</name>: the content goes. A line cut before the closing
// tag loses everything up to the next tag or the end.
std::wstring RedactElements(const std::wstring& in) {
  // A '<' whose name is empty (closing tags included), that has no '>' after it, that closes
  // itself or that is not secret is copied up to the end of its name, and the scan resumes there.
  std::wstring out;
  size_t i = 0;
  while (i < in.size()) {
    const size_t open = in.find(L'<', i);
    if (open == std::wstring::npos) break;
    size_t p = open + 1;
    while (p < in.size() && IsNameChar(in[p])) ++p;
    const std::wstring name = in.substr(open + 1, p - open - 1);
    const size_t close = in.find(L'>', p);
    const size_t colon = name.rfind(L':');
    const std::wstring local = colon == std::wstring::npos ? name : name.substr(colon + 1);
    if (name.empty() || close == std::wstring::npos || in[close - 1] == L'/' || !IsSecretName(local)) {
      out.append(in, i, p - i);
      i = p;
      continue;
    }
    out.append(in, i, close + 1 - i);
    const size_t contentStart = close + 1;
    // The content ends at the matching closing tag, else at the next '<', else at the end; e.g.
    // "<wpa:Key>abc</wpa:Key>" becomes "<wpa:Key>********</wpa:Key>".
    size_t end = in.find(L"</" + name, contentStart);
    if (end == std::wstring::npos) end = in.find(L'<', contentStart);
    if (end == std::wstring::npos) end = in.size();
    // A line break after a cut element stays: the sinks need it.
    size_t keepTail = end;
    while (keepTail > contentStart && (in[keepTail - 1] == L'\n' || in[keepTail - 1] == L'\r')) --keepTail;
    // Content made only of line breaks gets no mask.
    if (keepTail > contentStart) out += kMask;
    out.append(in, keepTail, end - keepTail);
    i = end;
  }
  // Text after the last '<' is copied as it stands.
  if (i < in.size()) out.append(in, i, std::wstring::npos);
  return out;
}

bool EndsValue(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L',' || c == L';' || c == L'"' || c == L'\'' || c == L'\r' ||
         c == L'\n' || c == L'<';
}

// name=secret, name: secret. A method name ("Sheet::RememberPassword: ...")
// is not a field.
std::wstring RedactFields(const std::wstring& in) {
  // Characters other than letters and '_' are copied one by one; a word is copied whole before it
  // is tested.
  std::wstring out;
  size_t i = 0;
  while (i < in.size()) {
    if (!IsWordChar(in[i])) {
      out += in[i++];
      continue;
    }
    size_t end = i;
    while (end < in.size() && IsWordChar(in[end])) ++end;
    const std::wstring word = in.substr(i, end - i);
    out += word;
    // A word right after "::" is a method name and is never masked.
    const bool method = i >= 2 && in[i - 1] == L':' && in[i - 2] == L':';
    i = end;
    if (method || !IsSecretName(word)) continue;
    size_t p = i;
    while (p < in.size() && in[p] == L' ') ++p;
    // The name needs '=' or ':' after optional spaces, and "::" is a qualifier rather than a
    // field.
    if (p >= in.size() || (in[p] != L'=' && in[p] != L':')) continue;
    if (in[p] == L':' && p + 1 < in.size() && in[p + 1] == L':') continue;
    ++p;
    while (p < in.size() && in[p] == L' ') ++p;
    // The value runs to a space, tab, comma, semicolon, quote, line break or '<'; e.g. "key=abc,
    // x" becomes "key=********, x".
    size_t v = p;
    while (v < in.size() && !EndsValue(in[v])) ++v;
    out.append(in, i, p - i);
    if (v > p) out += kMask;
    i = v;
  }
  return out;
}

}  // namespace

// Elements are masked first, so the field pass meets only masks inside secret elements.
std::wstring RedactSecrets(const std::wstring& text) { return RedactFields(RedactElements(text)); }

}  // namespace logredact
