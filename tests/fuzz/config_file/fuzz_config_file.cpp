// Feeds arbitrary bytes to the two configuration-file readers. The first
// input byte picks the reader (bit 0: binary, else XML), for XML whether all
// codes are taken (bit 1), and for the binary file whether the checksums are
// recomputed first (bit 1), so that the entry walk is reached. A refused file
// must leave the record as it was; an accepted one must export and import
// again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"

namespace {

void Reseal(std::vector<uint8_t>& file) {
  if (file.size() < kConfigFileHeaderSize) return;
  const size_t body = std::min<size_t>(ReadBE32(&file[28]), file.size() - kConfigFileHeaderSize);
  WriteBE32(&file[24], Adler32Blocked(1, 0, file.data() + kConfigFileHeaderSize, body));
  WriteBE32(&file[20], 0);
  WriteBE32(&file[20], Adler32Blocked(1, 0, file.data(), kConfigFileHeaderSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> file(data + 1, data + size);
  BaseStation station;
  station.syNm = "before";
  station.SelectCurrentProfile();
  const BaseStation before(station);
  StatusCode status;
  if (mode & 1) {
    if (mode & 2) Reseal(file);
    status = station.ImportConfigFile(file.size(), file.data());
  } else {
    if (file.empty()) return 0;
    status = station.ImportXMLConfig(file.data(), file.size(), (mode & 2) != 0);
  }
  // Only the closing model check comes after properties were set.
  if (status != kNoErr && status != kUnknownModelErr) {
    if (station.CompareSettings(before, nullptr) != kNoErr || station.m_modified) std::abort();
    return 0;
  }
  if (status != kNoErr) return 0;
  std::vector<uint8_t> exported;
  if (station.ExportConfigFile(exported) != kNoErr) std::abort();
  BaseStation again;
  if (again.ImportConfigFile(exported.size(), exported.data()) != kNoErr) std::abort();
  return 0;
}
