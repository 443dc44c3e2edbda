// A station's service text comes from anyone on the network: read it into a
// record and into the detected list without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "basestation/core/DetectedList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  if (size) std::memcpy(text.get(), data, size);
  BaseStation record;
  record.m_discoveryFlags = kDiscoveryFlagDNSSD;
  record.syAP = 1;
  record.ParseServiceText(text.get(), size);
  record.syNm.assign(text.get(), size < 63 ? size : 63);
  record.AddAddressText("10.0.1.1", 5009);
  DetectedEntryList list;
  AddOrReplaceDetectedEntry(list, record);
  AddOrReplaceDetectedEntry(list, record);
  RemoveDetectedEntries(list, record);
  return 0;
}
