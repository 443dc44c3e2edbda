// Feeds arbitrary bytes to the record as a station's value for each list
// kind (and a few plain kinds). The first input byte picks the code. A value
// that is accepted must read back and be accepted again unchanged, and the
// record must survive a copy, a comparison and a profile save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "basestation/core/BaseStation.h"

namespace {

const PropertyCode kCodes[] = {
    FourCC("snLW"), FourCC("snLL"), FourCC("pmTa"), FourCC("acTa"), FourCC("wdLs"),
    FourCC("prnR"), FourCC("evtL"), FourCC("Prof"), FourCC("syNm"), FourCC("raLC"),
    FourCC("feat"), FourCC("raWE"),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const PropertyCode code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
  BaseStation station;
  StatusCode status = station.SetPropertyBytes(code, size - 1, data + 1);
  if (status == kNoErr) {
    std::vector<uint8_t> out;
    if (station.GetPropertyBytes(code, out) == kNoErr && code != FourCC("Prof")) {
      BaseStation again;
      if (again.SetPropertyBytes(code, out.size(), out.data()) != kNoErr) std::abort();
      std::vector<uint8_t> second;
      if (again.GetPropertyBytes(code, second) != kNoErr || second != out) std::abort();
    }
  } else if (!station.WasPropertyRefused(code) && status != kParamErr) {
    std::abort();
  }
  station.SelectCurrentProfile();
  BaseStation copy(station);
  if (copy.CompareSettings(station, nullptr) != kNoErr) std::abort();
  copy.SaveCurrentProfile();
  std::vector<uint8_t> report;
  copy.BuildChangeReport(report, &station);
  return 0;
}
