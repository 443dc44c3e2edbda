// A probe reply comes from anyone on the LAN: check it, turn it into a
// record and the record's texts into UI text without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "admin-utility/lib/StationProbe.h"
#include "basestation/core/TextConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the datagram's bytes, so a read past them is caught.
  std::unique_ptr<uint8_t[]> datagram(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(datagram.get(), data, size);
  StationQueryRecord reply;
  if (ParseStationQueryReply(datagram.get(), size, 0x0A000102, &reply) != kNoErr) return 0;
  BaseStation station;
  if (StationQueryReplyToBaseStation(reply, &station) != kNoErr) return 0;
  std::u16string name, description;
  Utf8StringToCString(station.syNm, name, TextErrorStyle::kLibraryStatus);
  Utf8StringToCString(station.syDs, description, TextErrorStyle::kLibraryStatus);
  BaseStation copy(station);
  return 0;
}
