// The wireless service's lists come from a DLL we do not own: read them in
// any of the three layouts, map their entries, edit them and write them
// back, and read capability lists, without reading or writing out of
// bounds or trusting a count or an entry's own length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "setup-assistant/lib/ProvisioningXml.h"
#include "setup-assistant/lib/WirelessNetworks.h"
#include "setup-assistant/lib/WzcLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the layout; the rest is the list as handed out.
  const WzcRecordLayout* layout = WzcLayoutFor(1 + data[0] % 3);
  ++data;
  --size;

  WzcConfigList list(layout->entrySize);
  StatusCode status = list.Parse(data, size);
  if (status == kNoErr && list.Serialize() != std::vector<uint8_t>(data, data + 8 + list.count() * layout->entrySize)) {
    std::abort();
  }
  std::u16string firstName;
  bool firstNamed = false;
  for (size_t i = 0; i < list.count(); ++i) {
    WzcConfigEntry entry = list.Decoded(i);
    bool valid = false;
    WirelessNetworkEntry network = MapToNetworkEntry(entry, &valid);
    if (network.ssid[32] != 0) std::abort();
    WLAN_PROFILE profile;
    if (MapToNetworkProfile(entry, &profile) == kNoErr) {
      WzcConfigEntry back;
      if (MapFromNetworkProfile(profile, &back) == kNoErr && back.keyLength != entry.keyLength) std::abort();
    }
    ProvisioningTexts texts;
    if (BuildProvisioningTexts(entry.authenticationMode, entry.privacy, entry.keyMaterial,
                               entry.keyLength <= kWzcKeyMax ? entry.keyLength : kWzcKeyMax, &texts) == kNoErr) {
      std::u16string name, document;
      if (WzcEntrySsid(entry, &name)) BuildProvisioningXml(name, texts, &document);
    }
    if (i == 0) firstNamed = WzcEntrySsid(entry, &firstName);
  }
  if (list.count()) {
    if (firstNamed && list.FindByName(firstName) != 0) std::abort();
    std::vector<uint8_t> entry(list.entry(list.count() - 1), list.entry(list.count() - 1) + layout->entrySize);
    list.MakeItFirst(list.count() - 1);
    list.Remove(list.count() / 2);
    list.InsertFirst(entry.data());
    std::vector<uint8_t> bytes = list.Serialize();
    WzcConfigList again(layout->entrySize);
    if (again.Parse(bytes.data(), bytes.size()) != kNoErr || again.count() != list.count()) std::abort();
  }

  WzcCapabilityList pairs;
  WzcParseCapabilities(data, size, &pairs);
  WzcCapabilitiesHaveWpa2(pairs);
  return 0;
}
