#pragma once
// Log lines must never carry a secret: the log file is readable by anyone
// who finds it on the disk, and users attach it to support requests. Every
// line passes through RedactSecrets before it reaches a sink.
//
// What counts as a secret:
//   - the content of an XML element whose name (without its prefix) ends in
//     "key", "password", "passphrase" or "material", any letter case
//     ("<wp:networkKey>...</wp:networkKey>"); "keyIndex" and
//     "keyProvidedAutomatically" are not secrets;
//   - the value after such a name followed by "=" or ":" ("password=...",
//     "Network key: ..."), up to the next blank, comma, semicolon, quote or
//     line end.
#include <string>

namespace logredact {

extern const wchar_t* const kMask;  // what a secret is replaced with

// Returns the text with every secret replaced by kMask.
std::wstring RedactSecrets(const std::wstring& text);

}  // namespace logredact
