// The password store's record reader over arbitrary bytes: it must stay in
// bounds and in linear time, and whatever it reads must write back to bytes
// that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "setup-assistant/lib/PasswordRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<PasswordEntry> entries = ParsePasswordRecords(data, size);
  const std::vector<uint8_t> again = SerializePasswordRecords(entries);
  if (again.size() > size) std::abort();
  if (!(ParsePasswordRecords(again.data(), again.size()) == entries)) std::abort();
  PasswordList list;
  list.Assign(entries);
  for (const PasswordEntry& e : entries)
    if (!list.Find(e.key, nullptr)) std::abort();
  return 0;
}
