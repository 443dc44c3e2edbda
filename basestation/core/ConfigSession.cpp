#include "basestation/core/ConfigSession.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/dh.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "basestation/core/DynBuffer.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/core/LibraryLog.h"
#include "basestation/core/PropertyCode.h"
#include "basestation/net/Sockets.h"

namespace {

const uint32_t kKeyExchangeBodySize = 304;
const uint8_t kKeyExchangeVersion = 1;

// Offsets in the key-exchange body.
const size_t kKxFirstPublic = 16;
const size_t kKxOutgoingCounter = 144;
const size_t kKxSecondPublic = 160;
const size_t kKxIncomingCounter = 288;

StatusCode CryptPiece(AESContext* context, const uint8_t* in, size_t size, uint8_t* out) {
  size_t outLength = size;
  return AESProcess(context, in, size, out, &outLength);
}

StatusCode KeyDirection(AESContext* context, uint8_t* key, uint8_t* counter) {
  StatusCode err = AESContextInit(context, kAESEncrypt);
  if (err != kNoErr) return err;
  context->mode = kAESModeCounter;
  context->key = key;
  context->keyLength = 16;
  context->counterBlock = counter;
  return AESContextSetKey(context);
}

// Encrypted writes go out in slices of this many bytes (whole blocks).
const size_t kWriteSlice = 64 * 1024;
static_assert(kWriteSlice % 16 == 0, "a slice must end on a block boundary");

// A send always has a limit: a station that stops reading must not hold the
// caller (the Setup Assistant has no Cancel to rescue it).
int32_t BoundedSendTimeout(int32_t timeoutMs) {
  return (timeoutMs <= 0 || timeoutMs == kConfigNoTimeout) ? kConfigSendTimeout : timeoutMs;
}

std::atomic<uint32_t> gClockSpeedup{1};

// ms on the protocol's clock, in real milliseconds: at least 1.
int32_t OnProtocolClock(int32_t ms) {
  uint32_t factor = gClockSpeedup.load();
  int32_t wait = ms / int32_t(factor == 0 ? 1 : factor);
  return wait > 0 ? wait : 1;
}

int32_t FlashWriteWait() { return OnProtocolClock(kConfigFlashWriteTimeout); }

// Sends bytes as they are, or collects them until ConfigSessionFlush.
StatusCode EmitBytes(ConfigSession* session, uint32_t options, int32_t timeoutMs, const uint8_t* bytes,
                     size_t size) {
  if (!(options & kConfigOptionBuffered))
    return SocketWriteAll(session->socket, size, bytes, nullptr, 0, BoundedSendTimeout(timeoutMs));
  if (session->outputBuffer == nullptr) return DynBufferCreate(bytes, uint32_t(size), &session->outputBuffer);
  return DynBufferAppend(session->outputBuffer, bytes, uint32_t(size));
}

// Drops the connection after a one-shot call (socket null, connected and
// encrypted cleared) unless the caller keeps it.
void CloseUnlessKept(ConfigSession* session, uint32_t options) {
  if (!(options & kConfigOptionKeepOpen)) ConfigSessionClose(session);
}

}  // namespace

struct ConfigSessionGuard {
  std::mutex lock;
};

namespace {

// Takes the session's socket away under the guard's lock, so that an abort
// on another thread either reaches it before this or no longer sees it; the
// caller then closes it without the lock (closing may wait for the peer).
SocketObject* DetachSocket(ConfigSession* session) {
  std::lock_guard<std::mutex> hold(session->guard->lock);
  SocketObject* socket = session->socket;
  session->socket = nullptr;
  session->connected = 0;
  session->encrypted = 0;
  return socket;
}

}  // namespace

void ConfigSessionSetClockSpeedup(uint32_t factor) { gClockSpeedup.store(factor == 0 ? 1 : factor); }

namespace {

void SetDeadline(ConfigSession* session, int64_t deadline) {
  session->deadline = deadline;
  // Only the thread that runs the session changes its socket.
  if (session->socket != nullptr) SocketSetDeadline(session->socket, deadline);
}

}  // namespace

ConfigOperationBound::ConfigOperationBound(ConfigSession* session, int32_t boundMs)
    : session_(session), outer_(session != nullptr ? session->deadline : 0) {
  if (session_ == nullptr) return;
  int64_t deadline = SocketClockNow() + OnProtocolClock(boundMs);
  if (outer_ != 0 && outer_ < deadline) deadline = outer_;
  SetDeadline(session_, deadline);
}

ConfigOperationBound::~ConfigOperationBound() {
  if (session_ != nullptr) SetDeadline(session_, outer_);
}

StatusCode ConfigSessionCreate(uint32_t kind, uint32_t flags, ConfigSession** outSession) {
  if ((kind != kConfigSessionDatagram && kind != kConfigSessionStream) || outSession == nullptr)
    return kProtocolBadParamErr;
  ConfigSession* session = static_cast<ConfigSession*>(std::calloc(1, sizeof(ConfigSession)));
  if (session == nullptr) return kProtocolNoMemoryErr;
  session->guard = new (std::nothrow) ConfigSessionGuard;
  if (session->guard == nullptr) {
    std::free(session);
    return kProtocolNoMemoryErr;
  }
  session->flags = flags | kConfigSessionTryEncryption;
  if (kind == kConfigSessionDatagram) {
    StatusCode err = SocketCreate(kSocketFamilySelector, kSocketTypeDatagram,
                                  kSocketOptionBroadcast | kSocketOptionKeep, &session->socket);
    if (err != kNoErr) {
      delete session->guard;
      std::free(session);
      return err;
    }
  }
  *outSession = session;
  return kNoErr;
}

StatusCode ConfigSessionDestroy(ConfigSession* session) {
  if (session == nullptr) return kProtocolBadParamErr;
  // Destroying is the owner's last act: no abort may run alongside it.
  SocketObject* socket = DetachSocket(session);
  if (socket != nullptr) SocketClose(socket, 0);
  if (session->outputBuffer != nullptr) DynBufferFree(session->outputBuffer);
  AESContextClear(&session->outgoingContext);
  AESContextClear(&session->incomingContext);
  delete session->guard;
  OPENSSL_cleanse(session, sizeof(*session));
  std::free(session);
  return kNoErr;
}

StatusCode ConfigSessionClose(ConfigSession* session) {
  if (session == nullptr) return kProtocolBadParamErr;
  SocketObject* socket = DetachSocket(session);
  // SocketClose refuses only arguments it cannot have here and frees the
  // object on every other path, so the session never keeps a freed socket.
  if (socket != nullptr) return SocketClose(socket, 0);
  return kNoErr;
}

StatusCode ConfigSessionAbort(ConfigSession* session) {
  if (session == nullptr || session->guard == nullptr) return kProtocolBadParamErr;
  std::lock_guard<std::mutex> hold(session->guard->lock);
  session->aborted = 1;
  if (session->socket == nullptr) return kNoErr;
  return SocketShutdown(session->socket);
}

bool ConfigSessionIsAborted(ConfigSession* session) {
  if (session == nullptr || session->guard == nullptr) return false;
  std::lock_guard<std::mutex> hold(session->guard->lock);
  return session->aborted != 0;
}

StatusCode ConfigSessionConnect(ConfigSession* session, const char* host, uint32_t options) {
  if (session == nullptr || host == nullptr) return kParamErr;
  // An aborted session goes no further, not even over a connection that a
  // failed operation left standing.
  if (ConfigSessionIsAborted(session)) return kCanceledErr;
  for (int attempt = 0;; ++attempt) {
    if (!session->connected) {
      if (ConfigSessionIsAborted(session)) return kCanceledErr;
      SocketObject* socket = nullptr;
      StatusCode err = OpenTcpConnection(host, "5009", &socket);
      if (err != kNoErr) return err;
      {
        std::lock_guard<std::mutex> hold(session->guard->lock);
        if (!session->aborted) {
          SocketSetDeadline(socket, session->deadline);
          session->socket = socket;
          session->connected = 1;
          socket = nullptr;
        }
      }
      // Aborted while the connection was being made: it is not used.
      if (socket != nullptr) {
        SocketClose(socket, 0);
        return kCanceledErr;
      }
    }
    if (attempt > 0) return kNoErr;  // the single plain reconnect

    uint32_t policy = options | session->flags;
    bool wanted = (policy & (kConfigSessionTryEncryption | kConfigSessionRequireEncryption)) &&
                  !(policy & kConfigSessionNeverEncrypt) && !session->encrypted;
    if (!wanted) return kNoErr;

    StatusCode err = ConfigSessionKeyExchange(session);
    if (err == kNoErr) return kNoErr;
    if (err != kProtocolCommandNotHandledErr && err != kProtocolBadPasswordErr) return err;
    // The station does not take the exchange.
    if (policy & kConfigSessionRequireEncryption) return kEncryptionRefusedErr;
    SocketObject* declined = DetachSocket(session);
    if (declined != nullptr) SocketClose(declined, 0);
  }
}

StatusCode ConfigSessionMakeDHKey(dh_st** outKey, uint8_t outPublic[kDiffieHellmanSize]) {
  DH* dh = DH_new();
  if (dh == nullptr) return kNoMemoryErr;
  BIGNUM* p = BN_bin2bn(kDiffieHellmanPrime, kDiffieHellmanSize, nullptr);
  BIGNUM* g = BN_new();
  if (p == nullptr || g == nullptr || !BN_set_word(g, kDiffieHellmanGenerator) ||
      !DH_set0_pqg(dh, p, nullptr, g)) {
    BN_free(p);
    BN_free(g);
    DH_free(dh);
    return kParamErr;
  }
  // Private exponents of 256 bits rather than of the prime's full length: the
  // best attack on a short exponent costs 2^128, beyond the group's own
  // strength (about 80 bits for 1024-bit safe primes), while every key
  // generation and agreement costs a quarter. Four of them make up most of a
  // session's set-up in the 32-bit build.
  DH_set_length(dh, 256);
  const BIGNUM* pub = nullptr;
  if (!DH_generate_key(dh) || (DH_get0_key(dh, &pub, nullptr), pub == nullptr) ||
      BN_num_bits(pub) > int(kDiffieHellmanSize * 8)) {
    DH_free(dh);
    return kGenericErr;
  }
  int n = BN_num_bytes(pub);
  std::memset(outPublic, 0, kDiffieHellmanSize);
  BN_bn2bin(pub, outPublic + (kDiffieHellmanSize - n));
  *outKey = dh;
  return kNoErr;
}

StatusCode ConfigSessionDeriveKey(dh_st* key, const uint8_t peerPublic[kDiffieHellmanSize],
                                  uint8_t outKey[16]) {
  BIGNUM* peer = BN_bin2bn(peerPublic, kDiffieHellmanSize, nullptr);
  if (peer == nullptr || key == nullptr) {
    BN_free(peer);
    return kParamErr;
  }
  uint8_t secret[kDiffieHellmanSize + 64];
  int n = (DH_size(key) <= int(sizeof secret)) ? DH_compute_key(secret, peer, key) : -1;
  BN_free(peer);
  if (n <= 0 || n > int(kDiffieHellmanSize)) {
    OPENSSL_cleanse(secret, sizeof secret);
    return kGenericErr;
  }
  uint8_t digest[SHA_DIGEST_LENGTH];
  SHA1(secret, size_t(n), digest);
  std::memcpy(outKey, digest, 16);
  OPENSSL_cleanse(secret, sizeof secret);
  OPENSSL_cleanse(digest, sizeof digest);
  return kNoErr;
}

StatusCode ConfigSessionKeyExchange(ConfigSession* session) {
  if (session == nullptr || session->socket == nullptr) return kNotConnectedErr;
  uint8_t body[kKeyExchangeBodySize] = {};
  body[0] = kKeyExchangeVersion;
  DH* first = nullptr;
  DH* second = nullptr;
  StatusCode err = ConfigSessionMakeDHKey(&first, body + kKxFirstPublic);
  if (err == kNoErr && RAND_bytes(session->outgoingCounter, 16) != 1) err = kGenericErr;
  if (err == kNoErr) {
    std::memcpy(body + kKxOutgoingCounter, session->outgoingCounter, 16);
    err = ConfigSessionMakeDHKey(&second, body + kKxSecondPublic);
  }
  if (err == kNoErr && RAND_bytes(session->incomingCounter, 16) != 1) err = kGenericErr;
  if (err == kNoErr) {
    std::memcpy(body + kKxIncomingCounter, session->incomingCounter, 16);
    err = ConfigSessionSendRequest(session, kConfigOptionKeepOpen, "", kConfigCommandKeyExchange,
                                   kKeyExchangeBodySize, body);
  }
  ConfigMessageHeader reply;
  if (err == kNoErr) err = ConfigSessionReadHeader(session, 0, kConfigKeyExchangeTimeout, &reply);
  if (err == kNoErr && ConfigHeaderWord(reply, kConfigHeaderBodySizeOffset) != kKeyExchangeBodySize)
    err = kSizeErr;
  uint8_t answer[kKeyExchangeBodySize];
  if (err == kNoErr)
    err = ConfigSessionRead(session, 0, kConfigKeyExchangeTimeout, kKeyExchangeBodySize, answer);
  if (err == kNoErr && Adler32Blocked(1, kAdler32DefaultBlock, answer, kKeyExchangeBodySize) !=
                           ConfigHeaderWord(reply, kConfigHeaderBodyChecksumOffset))
    err = kProtocolBadChecksumErr;
  if (err == kNoErr && answer[0] != kKeyExchangeVersion) err = kNotInitializedErr;
  if (err == kNoErr) err = ConfigSessionDeriveKey(first, answer + kKxFirstPublic, session->outgoingKey);
  if (err == kNoErr) err = KeyDirection(&session->outgoingContext, session->outgoingKey, session->outgoingCounter);
  if (err == kNoErr) err = ConfigSessionDeriveKey(second, answer + kKxSecondPublic, session->incomingKey);
  if (err == kNoErr) err = KeyDirection(&session->incomingContext, session->incomingKey, session->incomingCounter);
  if (err == kNoErr) {
    session->encrypted = 1;
  } else {
    AESContextClear(&session->outgoingContext);
    AESContextClear(&session->incomingContext);
  }
  DH_free(first);
  DH_free(second);
  return err;
}

StatusCode ConfigSessionRead(ConfigSession* session, uint32_t options, int32_t timeoutMs, size_t size,
                             void* buffer) {
  if (session == nullptr) return kParamErr;
  if (size == 0) return kNoErr;
  StatusCode err = SocketReadExact(session->socket, size, size, buffer, nullptr, 0, timeoutMs);
  if (err != kNoErr) return err;
  if (session->encrypted) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    return CryptPiece(&session->incomingContext, bytes, size, bytes);
  }
  return kNoErr;
}

StatusCode ConfigSessionWrite(ConfigSession* session, uint32_t options, int32_t timeoutMs, size_t size,
                              const void* bytes) {
  if (session == nullptr) return kParamErr;
  if (size == 0) return kNoErr;
  if (bytes == nullptr) return kParamErr;
  if (size > 0xFFFFFFFFu) return kSizeErr;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  if (!session->encrypted) return EmitBytes(session, options, timeoutMs, in, size);
  // A big piece is encrypted and sent a slice at a time, so that the peer
  // takes bytes in while the rest is still being encrypted and no copy of the
  // whole piece is held. Slices are whole blocks: the key stream runs on
  // exactly as it would for the piece in one call.
  const size_t slice = size < kWriteSlice ? size : kWriteSlice;
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(slice));
  if (copy == nullptr) return kNoMemoryErr;
  StatusCode err = kNoErr;
  for (size_t done = 0; err == kNoErr && done < size; done += slice) {
    size_t count = size - done < slice ? size - done : slice;
    err = CryptPiece(&session->outgoingContext, in + done, count, copy);
    if (err == kNoErr) err = EmitBytes(session, options, timeoutMs, copy, count);
  }
  OPENSSL_cleanse(copy, slice);
  std::free(copy);
  return err;
}

StatusCode ConfigSessionFlush(ConfigSession* session, int32_t timeoutMs) {
  if (session == nullptr) return kParamErr;
  DynBuffer* buffer = session->outputBuffer;
  if (buffer == nullptr || buffer->length == 0) return kNoErr;
  StatusCode err =
      SocketWriteAll(session->socket, buffer->length, buffer->data, nullptr, 0, BoundedSendTimeout(timeoutMs));
  if (err == kNoErr) buffer->length = 0;
  return err;
}

namespace {

// The station's status word as the library returns it (StationReplyStatus),
// its own number kept in the log where the two differ.
StatusCode HandOnStationStatus(int32_t word) {
  const StatusCode status = StationReplyStatus(word);
  if (status != word)
    LibraryLog("Configuration protocol: the station answered with status %d, one of the library's own numbers; "
               "it is returned as %d",
               int(word), int(status));
  return status;
}

}  // namespace

StatusCode ConfigSessionReadHeader(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                   ConfigMessageHeader* header) {
  if (session == nullptr) return kProtocolBadParamErr;
  ConfigMessageHeader local;
  if (header == nullptr) header = &local;
  StatusCode err = ConfigSessionRead(session, options, timeoutMs, kConfigHeaderSize, header->bytes);
  if (err != kNoErr) return err;
  if (!VerifyHeaderChecksum(header->bytes)) return kProtocolBadChecksumErr;
  for (size_t offset = 0; offset < 36; offset += 4) {
    uint32_t v = ReadBE32(header->bytes + offset);
    std::memcpy(header->bytes + offset, &v, 4);
  }
  return HandOnStationStatus(int32_t(ConfigHeaderWord(*header, kConfigHeaderStatusOffset)));
}

StatusCode ConfigSessionReadElementHeader(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                          ConfigElementHeader* element) {
  if (element == nullptr) return kProtocolBadParamErr;
  if (session == nullptr) return kParamErr;
  uint8_t bytes[kConfigElementHeaderSize];
  StatusCode err = ConfigSessionRead(session, options, timeoutMs, sizeof bytes, bytes);
  if (err != kNoErr) return err;
  element->code = ReadBE32(bytes);
  element->flags = ReadBE32(bytes + 4);
  element->size = ReadBE32(bytes + 8);
  return kNoErr;
}

StatusCode ConfigSessionReadElementValue32(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                           ConfigElementStatus* element) {
  if (element == nullptr) return kProtocolBadParamErr;
  ConfigElementHeader header;
  StatusCode err = ConfigSessionReadElementHeader(session, options, timeoutMs, &header);
  if (err != kNoErr) return err;
  if (header.size != 4) return kSizeErr;
  uint8_t status[4];
  err = ConfigSessionRead(session, options, timeoutMs, sizeof status, status);
  if (err != kNoErr) return err;
  element->header = header;
  element->status = int32_t(ReadBE32(status));
  return kNoErr;
}

namespace {

// The request's header, then its whole body when it has one; each write
// waits at most timeoutMs for the station to take more in.
// A body's checksum may be given (an upload's, found while its image was
// checked) or is computed here (bodyChecksum null).
StatusCode SendRequestTimed(ConfigSession* session, uint32_t options, int32_t timeoutMs, const char* password,
                            uint32_t command, uint32_t bodySize, const void* body,
                            const uint32_t* bodyChecksum = nullptr) {
  if (session == nullptr || password == nullptr) return kParamErr;
  bool wholeBody = bodySize != 0 && bodySize != kConfigStreamedBody;
  if (wholeBody && body == nullptr) return kSizeErr;
  uint32_t headerFlags = 0;
  if (options & kConfigOptionKeepOpen) headerFlags |= kConfigHeaderFlagKeyExchange;
  if (options & kConfigOptionHeaderFlag32) headerFlags |= kConfigHeaderFlag32;
  uint8_t header[kConfigHeaderSize];
  if (bodyChecksum != nullptr)
    BuildMessageHeaderForChecksum(headerFlags, 0, command, bodySize, *bodyChecksum, password, header);
  else
    BuildMessageHeader(headerFlags, 0, command, bodySize, body, password, header);
  uint32_t writeOptions = options & kConfigOptionBuffered;
  StatusCode err = ConfigSessionWrite(session, writeOptions, timeoutMs, sizeof header, header);
  if (err == kNoErr && wholeBody) err = ConfigSessionWrite(session, writeOptions, timeoutMs, bodySize, body);
  return err;
}

}  // namespace

StatusCode ConfigSessionSendRequest(ConfigSession* session, uint32_t options, const char* password,
                                    uint32_t command, uint32_t bodySize, const void* body) {
  return SendRequestTimed(session, options, kConfigNoTimeout, password, command, bodySize, body);
}

StatusCode ConfigSessionWriteElement(ConfigSession* session, uint32_t options,
                                     const ConfigElementHeader* element, void* value) {
  if (session == nullptr || element == nullptr || (element->size != 0 && value == nullptr)) return kParamErr;
  uint8_t bytes[kConfigElementHeaderSize];
  WriteBE32(bytes, element->code);
  WriteBE32(bytes + 4, element->flags);
  WriteBE32(bytes + 8, element->size);
  StatusCode err = ConfigSessionWrite(session, options, kConfigNoTimeout, sizeof bytes, bytes);
  if (err != kNoErr || element->size == 0) return err;
  if (element->flags & kConfigElementFlagScrambled) ScrambleBytesInPlace(element->size, value);
  return ConfigSessionWrite(session, options, kConfigNoTimeout, element->size, value);
}

StatusCode ConfigSessionWriteTerminator(ConfigSession* session, uint32_t options, int32_t status) {
  ConfigElementHeader terminator = {0, 0, 4};
  uint8_t value[4];
  WriteBE32(value, uint32_t(status));
  return ConfigSessionWriteElement(session, options, &terminator, value);
}

StatusCode ConfigSessionRequestProperties(ConfigSession* session, uint32_t options, const char* password,
                                          uint32_t count, const uint32_t* triples) {
  if (password == nullptr) return kProtocolBadParamErr;
  if (count != 0 && triples == nullptr) return kProtocolBadParamErr;
  if (count > 0xFFFFFFFFu / kConfigElementHeaderSize) return kProtocolBadSizeErr;
  uint32_t size = count * kConfigElementHeaderSize;
  uint8_t* body = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (body == nullptr) return kProtocolNoMemoryErr;
  for (uint32_t i = 0; i < count * 3; ++i) WriteBE32(body + 4 * i, triples[i]);
  StatusCode err = ConfigSessionSendRequest(session, options, password, kConfigCommandReadProperties, size, body);
  std::free(body);
  return err;
}

namespace {

// A station answers each code asked for, or element sent, once, and may add
// a few of its own: a reply far longer than that is not read on.
uint64_t ReplyElementLimit(uint32_t count) {
  return uint64_t(count) * kConfigReplyElementsPerCode + kConfigReplyExtraElements;
}

// Values too large to keep are read past in slices of whole cipher blocks,
// so that the key stream runs on exactly as it would for the value in one
// piece.
const size_t kReadPastSlice = 64 * 1024;
static_assert(kReadPastSlice % 16 == 0, "a slice must end on a block boundary");

StatusCode ReadPast(ConfigSession* session, int32_t timeoutMs, uint32_t size) {
  std::vector<uint8_t> slice;
  try {
    slice.resize(size < kReadPastSlice ? size : kReadPastSlice);
  } catch (const std::bad_alloc&) {
    return kProtocolNoMemoryErr;
  }
  for (uint32_t done = 0; done < size;) {
    const uint32_t count = uint32_t(size - done < slice.size() ? size - done : slice.size());
    StatusCode err = ConfigSessionRead(session, 0, timeoutMs, count, slice.data());
    if (err != kNoErr) return err;
    done += count;
  }
  return kNoErr;
}

}  // namespace

StatusCode ConfigSessionReadPropertyElements(ConfigSession* session, int32_t timeoutMs, uint32_t requestedCount,
                                             ConfigPropertySink sink, ConfigDroppedValueSink dropped,
                                             void* context) {
  std::vector<uint8_t> value;
  const uint64_t elementLimit = ReplyElementLimit(requestedCount);
  uint64_t elements = 0;
  uint64_t bytes = 0;
  for (;;) {
    // A station that never ends its reply, or sends more than any station
    // has, is not read on.
    if (++elements > elementLimit) return kSizeErr;
    ConfigElementHeader element;
    StatusCode err = ConfigSessionReadElementHeader(session, 0, timeoutMs, &element);
    if (err != kNoErr) return err;
    bytes += kConfigElementHeaderSize;
    if (element.code != 0 && !(element.flags & kConfigElementFlagStatus)) {
      // The size comes from the network: what the whole reply may not hold
      // is refused before anything is read or allocated for it.
      bytes += element.size;
      if (bytes > kConfigMaxReplyBytes) return kSizeErr;
      if (element.size > kConfigMaxValueSize) {
        // One value too large to keep (a long event log) must not cost the
        // station its configuration: it is read past, and the caller told.
        err = ReadPast(session, timeoutMs, element.size);
        if (err != kNoErr) return err;
        if (dropped != nullptr) dropped(context, element.code, element.size);
        continue;
      }
      try {
        value.resize(element.size);
      } catch (const std::bad_alloc&) {
        return kProtocolNoMemoryErr;
      }
      err = ConfigSessionRead(session, 0, timeoutMs, element.size, value.data());
      if (err != kNoErr) return err;
      if (element.flags & kConfigElementFlagScrambled) ScrambleBytesInPlace(element.size, value.data());
      if (sink != nullptr) sink(context, element.code, value.data(), element.size);
      continue;
    }
    if (element.size != 4) return kSizeErr;
    uint8_t status[4];
    err = ConfigSessionRead(session, 0, timeoutMs, sizeof status, status);
    if (err != kNoErr) return err;
    if (element.code == 0) return kNoErr;
  }
}

StatusCode ConfigSessionReadStatusElements(ConfigSession* session, int32_t timeoutMs, uint32_t sent,
                                           ConfigStatusElementVisitor each, void* context) {
  const uint64_t elementLimit = ReplyElementLimit(sent);
  for (uint64_t elements = 1;; ++elements) {
    // A reply that goes on far past what was sent would hold the caller
    // without end.
    if (elements > elementLimit) return kSizeErr;
    ConfigElementStatus reply;
    StatusCode err = ConfigSessionReadElementValue32(session, 0, timeoutMs, &reply);
    if (err != kNoErr) return err;
    if (!each(context, reply) || reply.header.code == 0) return kNoErr;
  }
}

namespace {

// Keeps the first nonzero status of a reply and ends the reading there.
bool StopAtStatus(void* context, const ConfigElementStatus& element) {
  *static_cast<int32_t*>(context) = element.status;
  return element.status == 0;
}

}  // namespace

StatusCode ConfigSessionWriteProperties(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                        const char* host, const char* password, uint32_t count,
                                        const ConfigElementHeader* elements) {
  if (host == nullptr || password == nullptr || count == 0 || elements == nullptr)
    return kProtocolBadParamErr;
  // Only value-less elements go this way; a list with a value is refused
  // before any of the request leaves.
  for (uint32_t i = 0; i < count; ++i)
    if (elements[i].size != 0) return kProtocolBadSizeErr;
  // A restart is an operation of its own, and ends as a write does, however
  // the station paces its reply: each wait restarts with every byte that
  // arrives, so the caller's time-out alone would not end it.
  ConfigOperationBound bound(session);
  StatusCode err = ConfigSessionConnect(session, host, 0);
  if (err != kNoErr) return err;
  err = ConfigSessionSendRequest(session, 0, password, kConfigCommandWriteProperties, kConfigStreamedBody,
                                 nullptr);
  if (err == kNoErr) err = ConfigSessionReadHeader(session, 0, timeoutMs, nullptr);
  for (uint32_t i = 0; err == kNoErr && i < count; ++i)
    err = ConfigSessionWriteElement(session, 0, &elements[i], nullptr);
  if (err == kNoErr) err = ConfigSessionWriteTerminator(session, 0, 0);
  int32_t status = 0;
  if (err == kNoErr) err = ConfigSessionReadStatusElements(session, timeoutMs, count, StopAtStatus, &status);
  if (err == kNoErr) err = HandOnStationStatus(status);
  CloseUnlessKept(session, options);
  return err;
}

namespace {

StatusCode SendCommandSummed(ConfigSession* session, uint32_t options, int32_t timeoutMs, const char* host,
                             const char* password, uint32_t command, uint32_t bodySize, const void* body,
                             const uint32_t* bodyChecksum) {
  if (host == nullptr || password == nullptr ||
      (bodySize != 0 && bodySize != kConfigStreamedBody && body == nullptr))
    return kProtocolBadParamErr;
  StatusCode err = ConfigSessionConnect(session, host, 0);
  if (err != kNoErr) return err;
  // A station that stops taking the body in must not hold the caller for
  // ever; one that has taken it all answers only once its flash is written.
  err = SendRequestTimed(session, 0, BoundedSendTimeout(timeoutMs), password, command, bodySize, body,
                         bodyChecksum);
  // A station that stopped taking the body in has nothing more to say:
  // closing need not wait for it.
  if (err != kNoErr) {
    std::lock_guard<std::mutex> hold(session->guard->lock);  // an abort may be shutting it down too
    if (session->socket != nullptr) SocketShutdown(session->socket);
  }
  if (err == kNoErr) err = ConfigSessionReadHeader(session, 0, FlashWriteWait(), nullptr);
  CloseUnlessKept(session, options);
  return err;
}

}  // namespace

StatusCode ConfigSessionSendCommand(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password, uint32_t command,
                                    uint32_t bodySize, const void* body) {
  return SendCommandSummed(session, options, timeoutMs, host, password, command, bodySize, body, nullptr);
}

StatusCode ConfigSessionSendRestart(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password) {
  if (host == nullptr || password == nullptr) return kProtocolBadParamErr;
  ConfigElementHeader restart = {FourCC("acRB"), 0, 0};
  return ConfigSessionWriteProperties(session, options, timeoutMs, host, password, 1, &restart);
}

StatusCode ConfigSessionUploadPrepared(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                       const char* host, const char* password, uint32_t command,
                                       const FirmwareUploadBody& body) {
  if (session == nullptr || body.bytes == nullptr || body.count == 0 || body.count > 0xFFFFFFFFu ||
      (command != kConfigCommandFirmwareUpload && command != kConfigCommandOtherUpload))
    return kProtocolBadParamErr;
  StatusCode err = SendCommandSummed(session, 0, timeoutMs, host, password, command, uint32_t(body.count),
                                     body.bytes, &body.checksum);
  if (err != kNoErr) return err;
  ConfigElementHeader after[2];
  uint32_t count = 0;
  if (command == kConfigCommandFirmwareUpload && (options & kConfigOptionAfterUploadRN))
    after[count++] = {FourCC("acRN"), 0, 0};
  if (options & kConfigOptionRestart) after[count++] = {FourCC("acRB"), 0, 0};
  if (count == 0) return kNoErr;
  // After command 4 the restart keeps the caller's options, after command 3
  // it takes none.
  uint32_t restartOptions = command == kConfigCommandOtherUpload ? options : 0;
  return ConfigSessionWriteProperties(session, restartOptions, timeoutMs, host, password, count, after);
}

StatusCode ConfigSessionUploadImage(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                    const char* host, const char* password, uint32_t size,
                                    const void* bytes) {
  if (session == nullptr || size == 0 || bytes == nullptr) return kProtocolBadParamErr;
  FirmwareUploadBody body;
  StatusCode err = PrepareOtherUpload(bytes, size, &body);
  if (err != kNoErr) return err;
  return ConfigSessionUploadPrepared(session, options, timeoutMs, host, password, kConfigCommandOtherUpload, body);
}

StatusCode ConfigSessionUploadFirmware(ConfigSession* session, uint32_t options, int32_t timeoutMs,
                                       const char* host, const char* password, uint32_t size,
                                       const void* bytes) {
  if (session == nullptr || size == 0 || bytes == nullptr) return kProtocolBadParamErr;
  std::vector<uint8_t> padded;
  FirmwareUploadBody body;
  StatusCode err = PrepareFirmwareUpload(bytes, size, padded, &body);
  if (err != kNoErr) return err;
  return ConfigSessionUploadPrepared(session, options, timeoutMs, host, password, kConfigCommandFirmwareUpload,
                                     body);
}
