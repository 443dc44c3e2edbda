// Key texts come from the user's typing and pasting, and from the station
// (the pass phrase it reports): parse them in every form and kind, and
// check that a key shown to the wizard turns back into the same key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/NetworkKey.h"
#include "basestation/core/TextConversion.h"
#include "basestation/core/WizardConverters.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every pass phrase costs two 4096-round derivations; texts far past the
  // longest accepted one add nothing but time.
  if (size < 1 || size > 4 * kMaxKeyTextBytes) return 0;
  const uint8_t selector = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool noDerivation = (selector & 1) != 0;

  for (uint32_t kind : {kWepKeyKind40, kWepKeyKind128}) {
    std::vector<uint8_t> key;
    const StatusCode err = ParseWepKeyText(text, kind, key, noDerivation);
    if (err == kNoErr) Check(key.size() == (kind == kWepKeyKind40 ? 5u : 13u));
    Check(ValidateNetworkKey(kind, text, noDerivation) == (err == kNoErr));
  }
  if (selector & 2) {
    std::vector<uint8_t> key;
    const std::string ssid = text.substr(0, selector >> 2);
    if (ParseWpaKeyText(text, ssid, key) == kNoErr) Check(key.size() == 32);
  }

  // The text as the wizard's UTF-16, applied for each mode.
  const std::u16string wide = Utf8ToUtf16(text.data(), text.size());
  const uint32_t mode = (selector >> 2) % 6;
  if (mode < 3 || (selector & 2)) {
    BaseStation record;
    record.raNm = "net";
    record.raWE = {9};
    if (ApplyNetworkKey(wide, mode, record) == kNoErr) {
      Check(record.raWM == mode);
      if (mode == 1) Check(record.raWE.size() == 5);
      if (mode == 2) Check(record.raWE.size() == 13);
      if (mode >= 3) Check(record.raWE.size() == 32);
      // What was typed is kept; only a WEP key's own hexadecimal digits get
      // the "0x" that stations set up before hold.
      std::string typed;
      Check(CStringToUtf8(wide, typed) == kNoErr);
      if (record.raCr != typed) {
        const size_t digits = mode == 1 ? 10 : mode == 2 ? 26 : 0;
        Check(digits != 0 && typed.size() == digits && record.raCr == "0x" + typed);
        std::vector<uint8_t> key;
        Check(ParseWepKeyText(typed, mode, key, true) == kNoErr && key == record.raWE);
      }
    } else {
      Check(record.raWE == std::vector<uint8_t>{9});
    }
  }

  // Key bytes of the right size, shown as the wizard shows them and applied
  // again, give the same key.
  for (uint32_t keyMode : {1u, 2u, 3u}) {
    const size_t length = keyMode == 1 ? 5 : keyMode == 2 ? 13 : 32;
    if (text.size() < length || (keyMode == 3 && !(selector & 2))) continue;
    BaseStation record;
    record.AddCapability(FourCC("WPA-"));
    record.raWM = keyMode;
    record.raWE.assign(text.begin(), text.begin() + length);
    std::u16string shown;
    Check(GetNetworkKeyText(shown, nullptr, record) == kNoErr);
    BaseStation again;
    Check(ApplyNetworkKey(shown, keyMode, again) == kNoErr);
    Check(again.raWE == record.raWE);
  }
  return 0;
}
