#pragma once
// One configuration-protocol connection and the message sequences the
// library sends over it: reading and writing properties, value-less
// commands, uploads and the Diffie-Hellman key exchange after which both
// directions run AES-128 in counter mode.
//
// Every operation returns a StatusCode: 0, a protocol status (-1 to -29), a
// socket status, or one of the library's common family.
#include <cstddef>
#include <cstdint>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/Crypto.h"
#include "common/StatusCode.h"

struct SocketObject;
struct DynBuffer;
struct FirmwareUploadBody;
struct dh_st;
struct ConfigSessionGuard;

// Session kinds.
enum : uint32_t {
  kConfigSessionDatagram = 1,  // a broadcast-capable IPv4 datagram socket at once
  kConfigSessionStream = 2,    // a TCP connection made by ConfigSessionConnect
};

// Session flags: the encryption policy.
enum : uint32_t {
  kConfigSessionTryEncryption = 0x20,
  kConfigSessionRequireEncryption = 0x40,
  kConfigSessionNeverEncrypt = 0x80,
};

// Per-call options.
enum : uint32_t {
  kConfigOptionAfterUploadRN = 1,  // send "acRN" after an upload
  kConfigOptionRestart = 2,        // send "acRB" after an upload
  kConfigOptionKeepOpen = 4,       // keep the connection after a one-shot call; header flag 4
  kConfigOptionHeaderFlag32 = 8,   // header flag 32
  kConfigOptionBuffered = 16,      // collect written bytes until ConfigSessionFlush
};

// Time-outs in milliseconds. kConfigNoTimeout stands for no practical limit
// on a reply; a send is never left without one: a write or flush given no
// limit waits at most kConfigSendTimeout for the station to take more bytes
// in, then fails with kSocketWaitErr (-4).
const int32_t kConfigNoTimeout = 0x7FFFFFFF;
const int32_t kConfigReplyTimeout = 30000;
const int32_t kConfigSendTimeout = 30000;
const int32_t kConfigKeyExchangeTimeout = 15000;
// How long the reply to an upload is awaited, whatever the caller's
// time-out: the station checks the whole image and writes it to its flash
// before it answers, and erasing and writing the flash for the largest image
// takes a slow station a few minutes. Five minutes covers that; a station
// silent for longer is taken to be lost. Cutting the wait shorter would
// report a failure for an image the station has taken, and leave it without
// its restart.
const int32_t kConfigFlashWriteTimeout = 5 * 60 * 1000;
// How long a whole configuration read, write or restart may take, however
// the station paces its bytes: each wait for a piece restarts with every
// byte that arrives, so a station that sends one every twenty seconds would
// hold a read for hours. A few hundred kilobytes over the slowest wireless link
// take seconds; three minutes leave room for a station busy storing its
// settings before it answers.
const int32_t kConfigOperationBound = 3 * 60 * 1000;

// The protocol's clock: the wait for an upload's reply and the bound of a
// whole operation last 1/factor of their time, so that tests see them end
// without waiting minutes. 1, the real clock, unless a test sets another.
void ConfigSessionSetClockSpeedup(uint32_t factor);

// Largest element value kept from a station. Most real values (printer
// tables, compressed settings) stay far below it; an event log of many
// thousand entries may pass it. A larger value is read past without being
// kept, and the rest of the reply is read as usual.
const uint32_t kConfigMaxValueSize = 1024 * 1024;
// A read reply ends with its terminator; one that does not is cut off here.
// A station answers each code asked for once, and may add a few of its own:
// kConfigReplyElementsPerCode times the codes asked for, plus
// kConfigReplyExtraElements, is room for that and more. The bytes of a
// whole reply are bounded too: a few values of kConfigMaxValueSize each
// would otherwise cost a read hundreds of megabytes while it stores them.
const uint32_t kConfigReplyElementsPerCode = 4;
const uint32_t kConfigReplyExtraElements = 64;
const uint32_t kConfigMaxReplyBytes = 4 * 1024 * 1024;

struct ConfigSession {
  SocketObject* socket;
  uint8_t connected;
  DynBuffer* outputBuffer;
  uint32_t flags;
  uint8_t encrypted;
  uint8_t outgoingKey[16];
  uint8_t outgoingCounter[16];
  AESContext outgoingContext;
  uint8_t incomingKey[16];
  uint8_t incomingCounter[16];
  AESContext incomingContext;
  // An abort may come from another thread than the one that runs the
  // session: the guard's lock orders it against every change of the socket,
  // so that the abort never touches a handle that has been closed (and whose
  // number may already belong to another socket).
  ConfigSessionGuard* guard;
  uint8_t aborted;  // set by ConfigSessionAbort, under the guard's lock
  int64_t deadline;  // SocketClockNow() by which the operation ends; 0: none
};

StatusCode ConfigSessionCreate(uint32_t kind, uint32_t flags, ConfigSession** outSession);
StatusCode ConfigSessionDestroy(ConfigSession* session);
StatusCode ConfigSessionClose(ConfigSession* session);
// Ends the session's conversation from any thread: marks the session
// aborted, so that no later connect succeeds (kCanceledErr), and shuts its
// connection down, so that a send or receive blocked on the thread that runs
// the session fails at once. The socket itself stays that thread's to close.
// kProtocolBadParamErr for no session; 0 when there is no connection;
// otherwise the status of the shutdown.
StatusCode ConfigSessionAbort(ConfigSession* session);
// True once ConfigSessionAbort was called for the session.
bool ConfigSessionIsAborted(ConfigSession* session);
// Bounds one whole operation on the session for as long as it lives: every
// read and write, the key exchange of a connection made meanwhile included,
// ends within boundMs on the protocol's clock from now (kSocketWaitErr past
// it), whatever each call's own time-out, yet never past a bound already
// set: an operation run inside another, such as the restart after an
// upload, ends within the outer one. The outer bound (or none) comes back
// when it ends, so that what the caller does next keeps its own waits.
class ConfigOperationBound {
 public:
  explicit ConfigOperationBound(ConfigSession* session, int32_t boundMs = kConfigOperationBound);
  ~ConfigOperationBound();
  ConfigOperationBound(const ConfigOperationBound&) = delete;
  ConfigOperationBound& operator=(const ConfigOperationBound&) = delete;

 private:
  ConfigSession* session_;
  int64_t outer_;
};

// Connects to port 5009 of host (a comma-separated address list) and applies
// the encryption policy: a station that declines the key exchange (-7, -16)
// gets one plain reconnect unless encryption is required (then
// kEncryptionRefusedErr, with the plain connection left open).
StatusCode ConfigSessionConnect(ConfigSession* session, const char* host, uint32_t options);
StatusCode ConfigSessionKeyExchange(ConfigSession* session);

// A key pair on the protocol's group and its public value, left-padded to 128
// bytes. The caller frees the pair with DH_free.
StatusCode ConfigSessionMakeDHKey(dh_st** outKey, uint8_t outPublic[kDiffieHellmanSize]);
// The first 16 bytes of SHA-1 over the agreed secret (minimal big-endian).
StatusCode ConfigSessionDeriveKey(dh_st* key, const uint8_t peerPublic[kDiffieHellmanSize],
                                  uint8_t outKey[16]);

// Exact reads and whole writes; each call is one counter-mode piece when the
// session is encrypted.
StatusCode ConfigSessionRead(ConfigSession* session, uint32_t options, int32_t timeoutMs, size_t size,
                             void* buffer);
StatusCode ConfigSessionWrite(ConfigSession* session, uint32_t options, int32_t timeoutMs, size_t size,
                              const void* bytes);
StatusCode ConfigSessionFlush(ConfigSession* session, int32_t timeoutMs);

// Reads a reply header into header (or a local one); the result is the
// station's status (StationReplyStatus, ConfigMessage.h; the station's own
// number is logged where the two differ) unless the checksum fails
// (kProtocolBadChecksumErr).
StatusCode ConfigSessionReadHeader(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                   ConfigMessageHeader* header);
StatusCode ConfigSessionReadElementHeader(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                          ConfigElementHeader* element);
StatusCode ConfigSessionReadElementValue32(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                           ConfigElementStatus* element);

StatusCode ConfigSessionSendRequest(ConfigSession* session, uint32_t options, const char* password,
                                    uint32_t command, uint32_t bodySize, const void* body);
// Scrambles value in place when the element's flag 2 is set.
StatusCode ConfigSessionWriteElement(ConfigSession* session, uint32_t options,
                                     const ConfigElementHeader* element, void* value);
StatusCode ConfigSessionWriteTerminator(ConfigSession* session, uint32_t options, int32_t status);

// triples: count rows of {code, flags, 0} in host order.
StatusCode ConfigSessionRequestProperties(ConfigSession* session, uint32_t options, const char* password,
                                          uint32_t count, const uint32_t* triples);

// Reads the elements of a read reply after its header, handing each value to
// the sink (unscrambled), until the terminator. A value larger than
// kConfigMaxValueSize is read past a slice at a time, never held whole, and
// only its code and size go to `dropped` (when given). A reply that passes
// the bounds set by kConfigMaxReplyBytes (values read past count too) and by
// the count of codes asked for (requestedCount) ends with kSizeErr, a value
// that would pass the bytes' bound before any of it is read. The sink has
// then been given values: a caller that keeps nothing of a failed reply
// holds them until the terminator.
typedef void (*ConfigPropertySink)(void* context, uint32_t code, const uint8_t* bytes, size_t length);
typedef void (*ConfigDroppedValueSink)(void* context, uint32_t code, uint32_t size);
StatusCode ConfigSessionReadPropertyElements(ConfigSession* session, int32_t timeoutMs, uint32_t requestedCount,
                                             ConfigPropertySink sink, ConfigDroppedValueSink dropped,
                                             void* context);

// Reads the status elements of a write's reply, each within timeoutMs,
// handing each to `each` until it returns false or has been given the
// terminator (code 0). The station answers each of the `sent` elements
// once: a reply that runs on past kConfigReplyElementsPerCode times that,
// plus kConfigReplyExtraElements, ends with kSizeErr, as a read's does.
typedef bool (*ConfigStatusElementVisitor)(void* context, const ConfigElementStatus& element);
StatusCode ConfigSessionReadStatusElements(ConfigSession* session, int32_t timeoutMs, uint32_t sent,
                                           ConfigStatusElementVisitor each, void* context);

// Command 21 with value-less elements only; the first nonzero status in the
// reply is the result. The whole call ends within kConfigOperationBound
// (within the bound already set, when that is nearer) however slowly the
// station answers, and its reply is bounded in elements by what was sent.
StatusCode ConfigSessionWriteProperties(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                        const char* host, const char* password, uint32_t count,
                                        const ConfigElementHeader* elements);
// One request with a whole body, and its reply header. The caller's time-out
// (kConfigSendTimeout when it gives none: 0 or kConfigNoTimeout) bounds each
// wait for the station to take more of the body in; the reply is awaited for
// kConfigFlashWriteTimeout. An abort of the session ends either wait at once.
StatusCode ConfigSessionSendCommand(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password, uint32_t command,
                                    uint32_t bodySize, const void* body);
// Command 21 with the single value-less element "acRB": the station restarts.
// kProtocolBadParamErr without host or password.
StatusCode ConfigSessionSendRestart(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password);
// Command 3 or 4 with a body made ready by PrepareFirmwareUpload or
// PrepareOtherUpload, whose checksum goes into the header as it was found,
// then "acRN" (option 1, command 3 only) and "acRB" (option 2).
StatusCode ConfigSessionUploadPrepared(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                       const char* host, const char* password, uint32_t command,
                                       const FirmwareUploadBody& body);
// Command 4 with the bytes as they are, then "acRB" when option 2 is given.
StatusCode ConfigSessionUploadImage(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password, uint32_t size,
                                    const void* bytes);
// Command 3 after the firmware checks, then "acRN" (option 1) and "acRB"
// (option 2).
StatusCode ConfigSessionUploadFirmware(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                       const char* host, const char* password, uint32_t size,
                                       const void* bytes);
