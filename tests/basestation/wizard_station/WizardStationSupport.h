#pragma once
// The simulated station as the wizard's tests see it: the station object
// that addresses it, and its property store read back by code.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "StationControl.h"
#include "basestation/core/CBaseStation.h"
#include "common/StatusCode.h"

namespace wizard_station {

typedef std::map<std::string, std::vector<uint8_t>> Store;

// The fixture's radio MAC (raMA).
const uint8_t kStationMac[6] = {0x00, 0x16, 0xCB, 0x0A, 0x0B, 0x0C};

// Back to the fixture, without the pause a real station makes after its
// restart, so that the next operation can follow at once.
inline void ResetStation(const std::string& switches = "") {
  StationControl::Reset("refuse_after_restart=0 " + switches);
}

// A station object that reaches the simulated station, as discovery leaves
// it before the read.
inline CBaseStation AddressedStation(const char16_t* password = u"sesame") {
  CBaseStation s;
  s.m_addressText = StationControl::Host();
  s.m_accessPassword = password;
  std::memcpy(s.m_macAddress, kStationMac, 6);
  return s;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline std::vector<uint8_t> U32(uint32_t v) {
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline uint32_t IPv4(int a, int b, int c, int d) {
  return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

inline uint32_t StoreU32(const Store& store, const std::string& code) {
  auto it = store.find(code);
  if (it == store.end() || it->second.empty() || it->second.size() > 4) {
    ADD_FAILURE() << code << " missing or not a number";
    return 0xDEADBEEF;
  }
  uint32_t v = 0;
  for (uint8_t b : it->second) v = v << 8 | b;
  return v;
}

inline std::string StoreText(const Store& store, const std::string& code) {
  auto it = store.find(code);
  return it == store.end() ? std::string("<missing>") : std::string(it->second.begin(), it->second.end());
}

// Codes of `before` whose value changed or vanished in `after`.
inline std::set<std::string> ChangedCodes(const Store& before, const Store& after) {
  std::set<std::string> out;
  for (const auto& entry : before) {
    auto it = after.find(entry.first);
    if (it == after.end() || it->second != entry.second) out.insert(entry.first);
  }
  return out;
}

// Write requests the station accepted since its last reset.
inline size_t WriteRequests() {
  size_t n = 0;
  for (const StationEvent& e : StationControl::Log("request"))
    if (e.Field("command") == "21" && e.Field("status") == "0") ++n;
  return n;
}

// The 40-byte entries of a list value (16-byte head, then the entries).
inline std::vector<std::vector<uint8_t>> ListEntries(const Store& store, const std::string& code) {
  std::vector<std::vector<uint8_t>> out;
  auto it = store.find(code);
  if (it == store.end()) return out;
  const std::vector<uint8_t>& v = it->second;
  for (size_t at = 16; at + 40 <= v.size(); at += 40) out.emplace_back(v.begin() + at, v.begin() + at + 40);
  return out;
}

inline std::vector<uint8_t> ListValue(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> v = U32(0);
  std::vector<uint8_t> count = U32(uint32_t(entries.size()));
  v.insert(v.end(), count.begin(), count.end());
  v.resize(16, 0);
  for (const auto& e : entries) v.insert(v.end(), e.begin(), e.end());
  return v;
}

inline std::vector<uint8_t> MacEntry(const std::vector<uint8_t>& mac, const std::string& text) {
  std::vector<uint8_t> e(mac);
  e.resize(40, 0);
  std::memcpy(e.data() + 6, text.data(), text.size());
  return e;
}

}  // namespace wizard_station
