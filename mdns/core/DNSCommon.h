#pragma once
// Shared types of the multicast-DNS core: names and labels in wire form,
// addresses, resource records, DNS messages, status codes and core time, with
// the pure utilities over them (names, service names, conflict renaming,
// record comparison and hashing, message writing and reading, the formatter).
//
// Every byte read from a packet is untrusted: readers are bounded by the end
// of the packet and of the record's rdata, and fail (return nullptr) rather
// than guess.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Status codes of the multicast-DNS family.
typedef int32_t mDNSStatus;

enum : mDNSStatus {
  kDNSStatusNoError = 0,
  kDNSStatusUnknown = -65537,
  kDNSStatusBadParam = -65538,
  kDNSStatusNoMemory = -65539,
  kDNSStatusBadReference = -65540,
  kDNSStatusBadState = -65541,
  kDNSStatusBadFlags = -65542,
  kDNSStatusUnsupported = -65543,
  kDNSStatusBufferTooSmall = -65544,
  kDNSStatusNotInitialized = -65545,
  kDNSStatusAlreadyRegistered = -65546,
  kDNSStatusNotFound = -65547,
  kDNSStatusNameConflict = -65548,
  kDNSStatusInvalid = -65549,
  kDNSStatusBadInterface = -65550,
  kDNSStatusNoCache = -65551,
  kDNSStatusTransient = -65552,
  kDNSStatusNameChanged = -65789,
  kDNSStatusGrowCache = -65790,
  kDNSStatusConfigChanged = -65791,
  kDNSStatusMemFree = -65792,
};

// ---------------------------------------------------------------------------
// Core time: 1 ms ticks in a signed 32-bit value that may wrap; compare by
// differences only: (a - b) < 0 means a is earlier.
typedef int32_t mDNSTime;
constexpr int32_t PlatformTicksPerSecond = 1000;

// Largest TTL (seconds) the core keeps: TTL x ticks must stay far from wrap.
constexpr uint32_t kMaxCoreTTLSeconds = 0x70000000u / PlatformTicksPerSecond;

// ---------------------------------------------------------------------------
// Interfaces are opaque references handed out by the platform layer.
struct mDNSInterfaceTag;
typedef struct mDNSInterfaceTag* mDNSInterfaceID;
inline const mDNSInterfaceID mDNSInterface_Any = nullptr;
inline const mDNSInterfaceID mDNSInterface_LocalOnly =
    reinterpret_cast<mDNSInterfaceID>(static_cast<uintptr_t>(1));

// ---------------------------------------------------------------------------
// Names and labels.
constexpr int kMaxDomainLabel = 63;   // bytes of one label
constexpr int kMaxDomainName = 255;   // bytes of a whole name, final zero included

// Escaped text can take four bytes per byte ("\ddd"): buffers for the text
// forms of a label and a name, NUL included.
constexpr size_t kMaxEscapedLabelText = kMaxDomainLabel * 4 + 1;
constexpr size_t kMaxEscapedNameText = 1009;

struct DomainLabel {
  uint8_t c[64];  // length byte (0..63), then the bytes
};

struct DomainName {
  uint8_t c[256];  // labels ended by a zero length byte; root is one zero byte
};

// ---------------------------------------------------------------------------
// Addresses.
enum : int32_t {
  kCoreAddrType_None = 0,
  kCoreAddrType_IPv4 = 4,
  kCoreAddrType_IPv6 = 6,
};

struct CoreAddress {
  int32_t type;    // kCoreAddrType_...
  uint8_t ip[16];  // IPv4 uses the first 4
};

// ---------------------------------------------------------------------------
// Record types, classes and record-type states.
enum : uint16_t {
  kDNSType_A = 1,
  kDNSType_NS = 2,
  kDNSType_MD = 3,
  kDNSType_MF = 4,
  kDNSType_CNAME = 5,
  kDNSType_SOA = 6,
  kDNSType_MB = 7,
  kDNSType_MG = 8,
  kDNSType_MR = 9,
  kDNSType_NULL = 10,
  kDNSType_WKS = 11,
  kDNSType_PTR = 12,
  kDNSType_HINFO = 13,
  kDNSType_MINFO = 14,
  kDNSType_MX = 15,
  kDNSType_TXT = 16,
  kDNSType_AAAA = 28,
  kDNSType_SRV = 33,
  kDNSType_OPT = 41,
  kDNSQType_ANY = 255,
};

enum : uint16_t {
  kDNSClass_IN = 1,
  kDNSQClass_ANY = 255,
  kDNSClass_UniqueRRSet = 0x8000,         // cache-flush bit of an answer's class
  kDNSQClass_UnicastResponse = 0x8000,    // unicast-response bit of a question's class
  kDNSClass_Mask = 0x7FFF,
};

// Record-type states (the first byte of a record). Own records use 0..32;
// records parsed from a packet carry the packet marks.
enum : uint8_t {
  kDNSRecordTypeUnregistered = 0,
  kDNSRecordTypeDeregistering = 1,
  kDNSRecordTypeUnique = 2,  // probing
  kDNSRecordTypeAdvisory = 4,
  kDNSRecordTypeShared = 8,
  kDNSRecordTypeVerified = 16,  // probing done
  kDNSRecordTypeKnownUnique = 32,

  kDNSRecordTypePacketAdditional = 0x80,  // authority or additional section
  kDNSRecordTypePacketAnswer = 0xC0,
  kDNSRecordTypePacketUniqueMask = 0x10,  // received with the cache-flush bit

  kDNSRecordTypeUniqueMask = kDNSRecordTypeUnique | kDNSRecordTypeVerified | kDNSRecordTypeKnownUnique,
  kDNSRecordTypeActiveMask =
      kDNSRecordTypeAdvisory | kDNSRecordTypeShared | kDNSRecordTypeVerified | kDNSRecordTypeKnownUnique,
};

// ---------------------------------------------------------------------------
// Rdata in parsed form. The block starts with its storage size; a block may
// be larger (the scratch record) or smaller (inline cache storage) than
// RDataBody: only the bytes the record's type needs are ever touched, see
// RDataStorageLength.
struct rdataSRV {
  uint16_t priority;  // host order
  uint16_t weight;    // host order
  uint16_t port;      // network order
  DomainName target;
};

struct rdataSOA {
  DomainName mname;
  DomainName rname;
  uint32_t serial, refresh, retry, expire, min;
};

enum : uint16_t {
  kDNSOpt_LeaseQuery = 1,  // 18 bytes: version, operation, error, identifier, lease
  kDNSOpt_Lease = 2,       // 4 bytes: lease
};
constexpr uint16_t kDNSOpt_LeaseQueryDataLength = 18;
constexpr uint16_t kDNSOpt_LeaseDataLength = 4;

struct OptLeaseQueryData {
  uint16_t version;
  uint16_t operation;
  uint16_t error;
  uint8_t identifier[8];
  uint32_t lease;  // seconds
};

// One option of an OPT record. An OPT record's rdlength is the number of
// bytes of its array of these (rdlength / sizeof(rdataOPT) options).
struct rdataOPT {
  uint16_t opt;
  uint16_t optlen;
  union {
    OptLeaseQueryData leaseQuery;
    uint32_t lease;
  } u;
};

constexpr uint16_t kStandardRDSize = 264;

union RDataBody {
  uint8_t data[kStandardRDSize];  // raw bytes (TXT, HINFO and any type not parsed)
  uint8_t ipv4[4];
  uint8_t ipv6[16];
  DomainName name;  // NS, CNAME, PTR
  rdataSRV srv;
  rdataSOA soa;
  rdataOPT opt;     // first of the options; index through a pointer
};

struct RData {
  uint16_t MaxRDLength;  // bytes of storage in u
  RDataBody u;
};

// ---------------------------------------------------------------------------
// Resource records.
struct ResourceRecord {
  uint8_t RecordType;  // state, kDNSRecordType...
  mDNSInterfaceID InterfaceID;
  const DomainName* name;
  uint16_t rrtype;
  uint16_t rrclass;  // without the cache-flush bit
  uint32_t rroriginalttl;  // seconds
  uint16_t rdlength;       // uncompressed wire length (OPT: bytes of the option array)
  uint16_t rdestimate;     // estimated wire length with compression
  uint32_t namehash;
  uint32_t rdatahash;
  RData* rdata;
};

// The identity of a question as it travels in a packet. MulticastQuestion
// (the core's running question) derives from it, so every routine here that
// takes a question works on both.
struct DNSQuestion {
  mDNSInterfaceID InterfaceID;
  uint32_t qnamehash;
  DomainName qname;
  uint16_t qtype;
  uint16_t qclass;  // as read: the unicast-response bit is left in
};

// ---------------------------------------------------------------------------
// Messages.
constexpr int kDNSMessageHeaderSize = 12;
constexpr int AbsoluteMaxDNSMessageData = 8940;
constexpr int NormalMaxDNSMessageData = 1440;

struct DNSOpaque16 {
  uint8_t b[2];
};

constexpr uint8_t kDNSFlag0_QR_Response = 0x80;
constexpr uint8_t kDNSFlag0_AA = 0x04;
constexpr uint8_t kDNSFlag0_TC = 0x02;
constexpr DNSOpaque16 QueryFlags = {{0x00, 0x00}};
constexpr DNSOpaque16 ResponseFlags = {{0x84, 0x00}};  // response, authoritative
constexpr DNSOpaque16 zeroID = {{0x00, 0x00}};

struct DNSMessageHeader {
  DNSOpaque16 id;
  DNSOpaque16 flags;
  // Host order while a message is built or read; SwapDNSHeaderCounts turns
  // them into network order just before sending and back after receiving.
  uint16_t numQuestions;
  uint16_t numAnswers;
  uint16_t numAuthorities;
  uint16_t numAdditionals;
};

struct DNSMessage {
  DNSMessageHeader h;
  uint8_t data[AbsoluteMaxDNSMessageData];
};

static_assert(sizeof(DNSMessageHeader) == kDNSMessageHeaderSize, "wire header");
static_assert(sizeof(DNSMessage) == 8952, "one received packet");

// Storage to parse one received record into. It is in use while
// resrec.RecordType is nonzero; the user clears it when done.
// Every rdata that fits in a packet can be read.
constexpr uint16_t kScratchRDataSize = AbsoluteMaxDNSMessageData;

struct ScratchRecord {
  ResourceRecord resrec;
  DomainName namestorage;
  RData rdatastorage;  // MaxRDLength = kScratchRDataSize
  uint8_t rdataextra[kScratchRDataSize - sizeof(RDataBody)];
};

struct mDNS;  // the core object; used here only for diagnostics

// ---------------------------------------------------------------------------
// Diagnostics. The core logs through mDNS_Log; messages go to a sink that
// discards them unless one is installed (tests do).
typedef void (*mDNSLogSink)(const char* message);
void mDNS_SetLogSink(mDNSLogSink sink);
void mDNS_Log(const char* format, ...);

// ---------------------------------------------------------------------------
// Names and labels.
bool LabelsEqual(const DomainLabel* a, const DomainLabel* b);
bool NamesEqual(const DomainName* a, const DomainName* b);
// Bytes including the final zero; 256 when a label is over 63 bytes or the
// name would pass 255 bytes.
uint16_t NameLength(const DomainName* name);
// As NameLength, but a suffix equal to parent counts as a 2-byte pointer.
uint16_t CompressedNameLength(const DomainName* name, const DomainName* parent);
int CountLabels(const DomainName* name);  // -1 for a malformed name

// Each Append returns the position of the new final zero, or nullptr (name
// left unchanged where possible).
uint8_t* AppendLabelText(DomainName* name, const char* text);
uint8_t* AppendDNSNameString(DomainName* name, const char* text);
uint8_t* AppendLabel(DomainName* name, const DomainLabel* label);
uint8_t* AppendName(DomainName* name, const DomainName* append);
bool LabelFromText(DomainLabel* label, const char* text);
uint8_t* NameFromDottedText(DomainName* name, const char* text);

// Text forms. With escape '\\' a '.' and the escape character are preceded
// by it and bytes of value 32 or less become the escape and three digits;
// with escape 0 the bytes are copied. Returns the position of the final NUL,
// or nullptr (with buffer set to "" when size allows) when it does not fit:
// kMaxEscapedLabelText and kMaxEscapedNameText always fit.
char* LabelToText(const DomainLabel* label, char* buffer, size_t size, char escape);
char* NameToText(const DomainName* name, char* buffer, size_t size, char escape);

void TextToHostLabel(const char* text, DomainLabel* label);
size_t TruncateUTF8(const uint8_t* text, size_t length, size_t max);

// Service names. ConstructServiceName returns the position of the result's
// final zero, or nullptr.
uint8_t* ConstructServiceName(DomainName* fqdn, const DomainLabel* instance, const DomainName* type,
                              const DomainName* domain);
// Splits instance.app._proto.domain; refuses names with fewer than four
// labels. Out-parameters are written only on success.
bool SplitServiceName(const DomainName* fqdn, DomainLabel* instance, DomainName* type, DomainName* domain);

// Conflict renaming: rich text labels take " (n)", host labels "-n".
bool LabelHasNumberSuffix(const DomainLabel* label, bool RichText);
uint32_t StripNumberSuffix(DomainLabel* label, bool RichText);
void AddNumberSuffix(DomainLabel* label, uint32_t value, bool RichText);
void NextConflictLabel(DomainLabel* label, bool RichText);

// ---------------------------------------------------------------------------
// Records.
uint32_t NameHash(const DomainName* name);
uint32_t RDataHash(const ResourceRecord* rr);
// Fills namehash, rdlength (except for raw types), rdestimate and rdatahash
// from the record's name and parsed rdata.
void SetRecordLengthsAndHashes(ResourceRecord* rr);
// Bytes of rdata storage the parsed form of this record occupies.
uint16_t RDataStorageLength(const ResourceRecord* rr);

uint16_t RDataWireLength(const ResourceRecord* rr, bool estimate);
bool RDataIsValid(uint16_t rrtype, uint16_t rdlength, const RData* rd);
bool RDataEqual(const ResourceRecord* r1, const ResourceRecord* r2);
bool RecordAnswersQuestion(const ResourceRecord* rr, const DNSQuestion* q);
bool SameResourceRecordSignature(const ResourceRecord* r1, const ResourceRecord* r2);
bool PacketRRMatchesSignature(const ResourceRecord* pktrr, const ResourceRecord* authrr);
bool IdenticalResourceRecord(const ResourceRecord* r1, const ResourceRecord* r2);

uint32_t mDNS_Random(uint32_t max);  // 0..max inclusive
bool IsMulticastGroupAddress(const CoreAddress* addr);
bool AddressesEqual(const CoreAddress* a, const CoreAddress* b);
const char* RecordTypeName(uint16_t rrtype);

// ---------------------------------------------------------------------------
// Messages. Writers take a limit and return the position after what they
// wrote, or nullptr when it does not fit. Readers take the packet's end and
// return the position after what they read, or nullptr.
void SwapDNSHeaderCounts(DNSMessage* msg);
void StartMessage(DNSMessage* msg, DNSOpaque16 id, DNSOpaque16 flags);
const uint8_t* FindEarlierName(const DNSMessage* msg, const uint8_t* end, const uint8_t* name);
uint8_t* WriteName(const DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const DomainName* name);
uint8_t* WriteRData(const DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const ResourceRecord* rr);
// Own records in a unique state (unique, verified, known-unique, never a
// packet record) are written with the cache-flush bit; callers that must not
// send it (legacy unicast replies) pass a copy in the shared state. A record
// in state 0 is logged and not written (ptr is returned unchanged).
uint8_t* PutResourceRecordTTL(DNSMessage* msg, uint8_t* ptr, uint16_t* count, const ResourceRecord* rr,
                              uint32_t ttl, const uint8_t* limit);
uint8_t* PutRecordCappedTTL(DNSMessage* msg, uint8_t* ptr, uint16_t* count, const ResourceRecord* rr,
                            uint32_t maxttl);
uint8_t* WriteQuestion(DNSMessage* msg, uint8_t* ptr, const uint8_t* limit, const DomainName* name,
                       uint16_t rrtype, uint16_t rrclass);

const uint8_t* SkipName(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end);
const uint8_t* ReadName(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end, DomainName* name);
const uint8_t* SkipResourceRecord(const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end);
// A question that cannot be read yields nullptr: the caller stops there,
// whatever the header's count says.
const uint8_t* ReadQuestion(mDNS* m, const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end,
                            mDNSInterfaceID InterfaceID, DNSQuestion* question);
const uint8_t* FindAnswerSection(const DNSMessage* msg, const uint8_t* end);
const uint8_t* FindAuthoritySection(const DNSMessage* msg, const uint8_t* end);
// Parses one record into scratch (which must not be in use). On success the
// scratch's record has RecordType = RecordType (plus the packet-unique bit);
// on failure it is left not in use.
const uint8_t* GetLargeResourceRecord(mDNS* m, const DNSMessage* msg, const uint8_t* ptr, const uint8_t* end,
                                      mDNSInterfaceID InterfaceID, uint8_t RecordType, ScratchRecord* scratch);

uint8_t* putOptRData(uint8_t* ptr, const uint8_t* limit, const ResourceRecord* rr);
const uint8_t* getOptRdata(const uint8_t* ptr, const uint8_t* limit, ResourceRecord* rr, uint16_t pktRDLen);

// ---------------------------------------------------------------------------
// Formatter: writes at most size - 1 bytes and a NUL; returns the count.
size_t mDNS_FormatTextV(char* buffer, size_t size, const char* format, va_list args);
size_t mDNS_FormatText(char* buffer, size_t size, const char* format, ...);

constexpr size_t kRecordDisplayTextSize = 256;
// "%4d %##s %s " (rdata length, name, type name) and the rdata by type.
char* RecordToDisplayText(const ResourceRecord* rr, const RData* rd, char* buffer,
                          size_t size = kRecordDisplayTextSize);
