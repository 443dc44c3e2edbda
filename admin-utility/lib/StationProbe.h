#pragma once
// The legacy station probe: a 116-byte request broadcast to UDP port 192,
// answered by every older station on the segment with a reply of the same
// layout. The chooser's discovery worker runs one pass per scan and hands the
// records it gets to the UI thread.
//
// Replies come from anyone on the LAN, so each one is checked before use:
// exact length, the reply marker, texts cut at their fixed fields. A pass
// keeps at most kProbeMaxStations stations and reads a bounded number of
// datagrams for a bounded time, so a flood cannot hold the worker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/DetectedList.h"
#include "common/StatusCode.h"

struct ConfigSession;

const uint16_t kStationQueryPort = 192;
// Where the program sends the request; tests aim theirs at a loopback
// broadcast inside a namespace of their own.
extern const char kStationQueryBroadcastAddress[];  // "255.255.255.255"
const size_t kStationQuerySize = 116;
const uint8_t kStationQueryVersion = 1;
const uint8_t kStationQueryRequest = 0;
const uint8_t kStationQueryReply = 0x81;

const int kStationQueryRounds = 2;
const int32_t kStationQuerySendTimeout = 5000;
const int32_t kStationQueryReplyTimeout = 2000;
// Bounds of one pass.
const size_t kProbeMaxStations = kMaxDetectedEntries;
const size_t kProbeMaxDatagramsPerRound = 4 * kMaxDetectedEntries;
const int32_t kProbeRoundTimeLimit = 10000;  // ms of receiving per round, at most

// The request and reply layout. Multi-byte fields are big-endian on the wire
// and in host order once a reply has been parsed.
struct StationQueryRecord {
  uint8_t version;       // 1
  uint8_t kind;          // 0 request, 0x81 reply
  uint16_t stateFlags;   // kStationStateReset, kStationStateSoftReset
  uint8_t unused4[20];
  uint8_t radioMac[6];
  uint8_t lanMac[6];
  uint8_t wanMac[6];
  uint8_t unused42[2];
  uint8_t address[4];    // IPv4, network order: the sender's, not the station's claim
  char name[32];         // UTF-8, NUL-terminated (byte 31 forced to 0)
  uint32_t uptime;       // hundredths of a second
  char description[32];  // UTF-8, NUL-terminated (byte 31 forced to 0)
};
static_assert(sizeof(StationQueryRecord) == kStationQuerySize, "wire layout");

// The request: byte 0 = 1, every other byte 0.
void BuildStationQuery(StationQueryRecord* out);

// Checks one received datagram and converts it: kSizeErr unless it is
// exactly kStationQuerySize bytes, kMalformedErr unless bytes 0 and 1 are 1
// and 0x81. senderAddress (IPv4, host order) replaces the address field.
StatusCode ParseStationQueryReply(const void* bytes, size_t length, uint32_t senderAddress,
                                  StationQueryRecord* outReply);
// A probe-found record: state flags, the sender's address with port 0, the
// three MACs, name, description and uptime.
StatusCode StationQueryReplyToBaseStation(const StationQueryRecord& reply, BaseStation* outStation);

// Sends the request to target ("host[:port]", port 192 when none is given).
StatusCode ConfigSessionBroadcastQuery(ConfigSession* session, const char* target);
// Receives one datagram and parses it. kSizeErr and kMalformedErr mean that
// this datagram is to be skipped; any other failure (a time-out included)
// ends the round.
StatusCode ConfigSessionReceiveQueryReply(ConfigSession* session, int32_t timeoutMs,
                                          StationQueryRecord* outReply);

// One pass: kStationQueryRounds rounds of request and replies. Each new
// station goes to the sink once (a station answers every round); a sink
// that returns false ends the pass. A send failure ends the pass with its
// status; otherwise the result is 0.
typedef std::function<bool(const BaseStation&)> ProbeStationSink;
StatusCode ProbeBaseStations(ConfigSession* session, const char* target, const ProbeStationSink& sink);
// The same, collecting copies of the records.
StatusCode ProbeBaseStations(ConfigSession* session, const char* target, std::vector<BaseStation>* out);
