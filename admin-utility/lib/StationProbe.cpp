// The legacy station probe: request, replies and one discovery pass.
#include "admin-utility/lib/StationProbe.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "basestation/core/ConfigSession.h"
#include "basestation/net/SocketDatagram.h"

// The default target is the limited broadcast address.
const char kStationQueryBroadcastAddress[] = "255.255.255.255";

namespace {

// Both readers take bytes most significant first, as the wire carries them.
uint16_t WireU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t WireU32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A text field up to its first NUL; the field's last byte is always a NUL
// after parsing, so this never reads past it.
std::string FieldText(const char* field, size_t size) {
  // memchr reads at most `size` bytes; when no NUL is found the whole field becomes the text.
  const void* end = std::memchr(field, '\0', size);
  return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : size);
}

struct SeenStation {
  uint32_t address;
  uint8_t wanMac[6];
};

}  // namespace

// Every field is zeroed before the version and kind are set.
void BuildStationQuery(StationQueryRecord* out) {
  std::memset(out, 0, sizeof *out);
  out->version = kStationQueryVersion;
  out->kind = kStationQueryRequest;
}

StatusCode ParseStationQueryReply(const void* bytes, size_t length, uint32_t senderAddress,
                                  StationQueryRecord* outReply) {
  if (bytes == nullptr || outReply == nullptr) return kParamErr;
  // Anything but the fixed layout is not a reply we can read: a short one
  // would leave fields unset, a long one is not from a station we know.
  if (length != kStationQuerySize) return kSizeErr;
  const uint8_t* wire = static_cast<const uint8_t*>(bytes);
  // Byte 0 must be the version and byte 1 must mark a reply.
  if (wire[0] != kStationQueryVersion || wire[1] != kStationQueryReply) return kMalformedErr;
  StationQueryRecord reply;
  // The raw bytes are copied first. Then the two multi-byte fields are rewritten in host order,
  // while the byte arrays stay as they came.
  std::memcpy(&reply, wire, sizeof reply);
  reply.stateFlags = WireU16(wire + offsetof(StationQueryRecord, stateFlags));
  reply.uptime = WireU32(wire + offsetof(StationQueryRecord, uptime));
  // The address comes from the datagram's sender, not from the reply, and is stored highest byte
  // first.
  reply.address[0] = static_cast<uint8_t>(senderAddress >> 24);
  reply.address[1] = static_cast<uint8_t>(senderAddress >> 16);
  reply.address[2] = static_cast<uint8_t>(senderAddress >> 8);
  reply.address[3] = static_cast<uint8_t>(senderAddress);
  reply.name[sizeof reply.name - 1] = '\0';
  reply.description[sizeof reply.description - 1] = '\0';
  *outReply = reply;
  return kNoErr;
}

StatusCode StationQueryReplyToBaseStation(const StationQueryRecord& reply, BaseStation* outStation) {
  if (outStation == nullptr) return kParamErr;
  BaseStation station;
  station.m_discoveryFlags = 0;  // found by the probe
  station.m_stateFlags = reply.stateFlags;
  // The record's socket-address layout: family in host order, port and
  // address in network order, eight zero bytes.
  uint8_t sockAddr[kSockAddrIPv4Size] = {};
  const uint16_t family = kAddressFamilyIPv4;
  // The family goes in host order; bytes 2 and 3, the port, stay zero.
  std::memcpy(sockAddr, &family, 2);
  // reply.address already holds the highest byte first, which is network order.
  std::memcpy(sockAddr + 4, reply.address, 4);
  StatusCode err = station.AddSockAddr(sockAddr, sizeof sockAddr);
  if (err != kNoErr) return err;
  std::memcpy(station.m_radioMac, reply.radioMac, 6);
  std::memcpy(station.m_lanMac, reply.lanMac, 6);
  std::memcpy(station.m_wanMac, reply.wanMac, 6);
  station.syNm = FieldText(reply.name, sizeof reply.name);
  station.syDs = FieldText(reply.description, sizeof reply.description);
  station.m_uptime = reply.uptime;
  *outStation = std::move(station);
  return kNoErr;
}

StatusCode ConfigSessionBroadcastQuery(ConfigSession* session, const char* target) {
  if (session == nullptr || session->socket == nullptr || target == nullptr) return kParamErr;
  StationQueryRecord request;
  BuildStationQuery(&request);
  size_t sent = 0;
  StatusCode err = SocketSendDatagram(session->socket, 0, kStationQuerySendTimeout, target,
                                      kStationQueryPort, sizeof request, &request, &sent);
  if (err != kNoErr) return err;
  // A partial send is reported as kSocketNothingSentErr.
  return sent == sizeof request ? StatusCode(kNoErr) : StatusCode(kSocketNothingSentErr);
}

StatusCode ConfigSessionReceiveQueryReply(ConfigSession* session, int32_t timeoutMs,
                                          StationQueryRecord* outReply) {
  if (session == nullptr || session->socket == nullptr || outReply == nullptr) return kParamErr;
  // One byte more than the layout, so that a longer datagram shows as such.
  uint8_t buffer[kStationQuerySize + 1];
  SocketAddressRecord sender{};
  size_t length = 0;
  StatusCode err = SocketReceiveDatagram(session->socket, 0, timeoutMs, sizeof buffer, buffer, &sender,
                                         &length);
  if (err != kNoErr) return err;
  // A non-IPv4 sender is reported as malformed, which the probe loop skips.
  if (sender.kind != kSocketAddressKindIPv4) return kMalformedErr;
  return ParseStationQueryReply(buffer, length, sender.address, outReply);
}

StatusCode ProbeBaseStations(ConfigSession* session, const char* target, const ProbeStationSink& sink) {
  if (session == nullptr || target == nullptr || !sink) return kParamErr;
  // Kept across rounds, so a station that answers every round is reported once.
  std::vector<SeenStation> seen;
  for (int round = 0; round < kStationQueryRounds; ++round) {
    StatusCode err = ConfigSessionBroadcastQuery(session, target);
    if (err != kNoErr) return err;
    // Each round gets its own deadline, counted from its own send.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeRoundTimeLimit);
    // The per-round datagram cap also bounds a round that is flooded with bad datagrams.
    for (size_t datagrams = 0; datagrams < kProbeMaxDatagramsPerRound; ++datagrams) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      // Waits for the shorter of the time left and the reply timeout.
      int32_t wait = left < kStationQueryReplyTimeout ? static_cast<int32_t>(left) : kStationQueryReplyTimeout;
      StationQueryRecord reply;
      err = ConfigSessionReceiveQueryReply(session, wait, &reply);
      // A bad datagram is skipped but still counts toward the cap.
      if (err == kSizeErr || err == kMalformedErr) continue;
      // A timeout or any other receive error ends only this round; the next round sends the query
      // again.
      if (err != kNoErr) break;

      SeenStation key;
      // Identity is the address together with the WAN MAC, so the same address with another MAC
      // counts as a new station.
      key.address = WireU32(reply.address);
      std::memcpy(key.wanMac, reply.wanMac, 6);
      bool known = false;
      for (const SeenStation& s : seen)
        if (s.address == key.address && std::memcmp(s.wanMac, key.wanMac, 6) == 0) known = true;
      // Once kProbeMaxStations are recorded, new stations are ignored, but the rounds continue.
      if (known || seen.size() >= kProbeMaxStations) continue;
      BaseStation station;
      // A reply that cannot be converted is not marked as seen.
      if (StationQueryReplyToBaseStation(reply, &station) != kNoErr) continue;
      seen.push_back(key);
      // A sink that returns false ends the whole probe with success.
      if (!sink(station)) return kNoErr;
    }
  }
  return kNoErr;
}

StatusCode ProbeBaseStations(ConfigSession* session, const char* target, std::vector<BaseStation>* out) {
  if (out == nullptr) return kParamErr;
  std::vector<BaseStation> found;
  // The callback overload does its own checks on session and target. On any error, `out` is left
  // unchanged.
  StatusCode err = ProbeBaseStations(session, target, [&found](const BaseStation& station) {
    found.push_back(station);
    return true;
  });
  if (err != kNoErr) return err;
  *out = std::move(found);
  return kNoErr;
}
