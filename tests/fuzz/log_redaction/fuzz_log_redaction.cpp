// Log lines carry text from the network (network names inside the
// provisioning document): the masking must stay in bounds and quick on any
// text, and a key between its tags never survives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup-assistant/lib/LogRedaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Log lines are cut to 1021 characters before they are masked.
  if (size > 2 * 1021) return 0;
  std::wstring line;
  for (size_t i = 0; i + 1 < size; i += 2) line.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  logredact::RedactSecrets(line);

  // Whatever stands around it, a key without markup inside its element goes.
  std::wstring secret;
  for (wchar_t c : line)
    if (c != L'<' && c != L'>' && c != L'&' && c > L' ') secret.push_back(c);
  if (secret.size() < 4) return 0;
  const std::wstring out =
      logredact::RedactSecrets(line + L"<wp:networkKey>" + secret + L"</wp:networkKey>" + line);
  const size_t inner = out.find(L"<wp:networkKey>" + secret);
  if (inner != std::wstring::npos && out.find(L"</wp:networkKey>", inner) != std::wstring::npos) std::abort();
  return 0;
}
