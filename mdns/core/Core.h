#pragma once
// The multicast-DNS core object: time, cache, questions, interfaces, the query
// schedule and the receive side. Everything here runs under mDNS_Lock.
#include <cstddef>
#include <cstdint>

#include "mdns/core/Platform.h"

constexpr int kCacheHashSlots = 499;
constexpr int InlineCacheRDSize = 96;
constexpr int kCacheGroupInlineNameSize = 144;
constexpr int kDupSuppressEntries = 8;
// Cache records whose rdata is larger than this are never offered as known
// answers or counted as expected answers.
constexpr int kMaxKnownAnswerRData = 1024;
// Further ahead than any schedule can reach, but still comparable by
// difference with the current time.
constexpr int32_t kFarFutureOffset = 0x78000000;
constexpr int32_t kMaxQueryInterval = 3600 * PlatformTicksPerSecond;
constexpr int32_t kInitialQueryInterval = PlatformTicksPerSecond;
// TTLs are capped so that ttl x 1000 stays well inside the signed tick range.
constexpr uint32_t kMaxTTLSeconds = kMaxCoreTTLSeconds;
constexpr size_t kRDataHeaderSize = offsetof(RData, u);

struct CacheGroup;
struct MulticastQuestion;
struct mDNS;

struct CacheRecord {
  CacheRecord* next;
  ResourceRecord resrec;
  int32_t TimeRcvd;
  int32_t FirstRcvd;            // when it came into the cache
  uint32_t HeardInPacket;       // the number of the packet it was last heard in
  uint32_t FlushedInPacket;     // the number of the packet whose flush last weighed it
  int32_t NextRequiredQuery;
  int32_t DelayDelivery;        // 0: delivered; else deliver at this time
  MulticastQuestion* CRActiveQuestion;
  uint32_t UnansweredQueries;
  int32_t LastUnansweredTime;
  int32_t LastUsed;
  uint32_t MPUnansweredQ;       // multi-packet unanswered queries
  int32_t MPLastUnansweredQT;
  uint32_t MPUnansweredKA;      // multi-packet unanswered known answers
  bool MPExpectingKA;
  CacheRecord* NextInKAList;
  CacheRecord* NextInCFList;
  bool onKAList;
  bool onCFList;
  // Received again after it was cached: its holder answers (a one-shot
  // announcement never is).
  bool HeardAgain;
  // The address the record first came from over each family: which host
  // said it. Where the cache names no host for the record (RecordOwners.cpp),
  // the first of all is its holder (HolderType names its family): a host
  // that repeats it word for word later never becomes one, or two packets (a
  // copy, then a goodbye) would end any host's record.
  CoreAddress Sender4;
  CoreAddress Sender6;
  uint8_t HolderType;
  // Another address of one family said it too (a second station of one name
  // shares its pointer, or a host pretends to): no one of them ends it
  // alone.
  bool RepeatedByOthers;
  // An address record its host said itself (RecordOwners.cpp): it came in
  // one packet with a service record naming the host, or from the host.
  bool HostsOwn;
  // An address record that another host added for a host name with address
  // records of its own.
  bool AddedByAnother;
  // Taken back into the cache to be checked after a goodbye for it came
  // while the cache did not hold it: its questions may or may not know it.
  // They hear of it as an answer once someone answers for it, and of its
  // end when nobody does; until then it answers nothing.
  bool Unconfirmed;
  alignas(8) uint8_t rdatastorage[kRDataHeaderSize + InlineCacheRDSize];
};

// The holder of a record that made room in the full cache while questions
// still counted on it, or that never found a slot: what its goodbye is
// weighed against once the cache no longer holds the record itself.
struct EvictedHolder {
  mDNSInterfaceID InterfaceID;
  uint32_t namehash;
  uint32_t rdatahash;
  uint16_t rrtype;
  uint16_t rdlength;
  CoreAddress Holder;  // type None: an empty entry
  int32_t Expires;     // when its life would have run out in the cache
  int32_t FirstHeard;  // when it came into the cache
  bool RepeatedByOthers;
  bool HeardAgain;
  bool HostsOwn;
};
// A name whose last answer went while pointers to it were out of the cache:
// those pointers are checked at the next cache check.
struct PointerCheck {
  mDNSInterfaceID InterfaceID;
  DomainName target;
};
constexpr uint32_t kPointerChecks = 8;
// Twice as many as the programs' cache holds records: the newest are kept.
constexpr uint32_t kEvictedHolders = 1024;
// A station's answer names one host, or a few: a packet naming more hosts
// than this vouches for the first ones' addresses alone.
constexpr uint32_t kPacketServiceHosts = 8;

struct CacheGroup {
  CacheGroup* next;
  uint32_t namehash;
  CacheRecord* members;
  CacheRecord** rrcache_tail;
  DomainName* name;
  uint8_t namestorage[kCacheGroupInlineNameSize];
};

// One slot of the fixed cache storage holds either kind.
union CacheEntity {
  CacheEntity* next;
  CacheRecord r;
  CacheGroup g;
};

// added: 1 a cached answer, 0 its removal, 2 an answer that found no room in
// the cache, kQuestionNoAnswers (answer NULL) for a question that asked for
// ReportNoAnswers and reached the 4 s step of its schedule without one.
// kQuestionHeardAgain (for a question that asked for ReportHeardAgain) when
// a cached answer it was given arrives again from its holder, the first time.
typedef void QuestionCallback(mDNS* m, MulticastQuestion* q, const ResourceRecord* answer, int added);
constexpr int kQuestionNoAnswers = -1;
constexpr int kQuestionHeardAgain = -2;

struct DupSuppressInfo {
  int32_t Time;
  mDNSInterfaceID InterfaceID;
  int32_t Type;  // 4 or 6: the family it was seen on
};

// The identity (InterfaceID, name, hash, type, class) is the DNSQuestion part;
// InterfaceID, qname, qtype and qclass are set by the caller.
struct MulticastQuestion : DNSQuestion {
  MulticastQuestion* next;
  int32_t DelayAnswering;       // deliver-after time, 0 for none
  int32_t LastQTime;
  int32_t QueryInterval;        // < 0 inactive; 0 active but silent
  uint32_t LastAnswerPktNum;
  uint32_t RecentAnswerPkts;
  uint32_t CurrentAnswers;
  uint32_t LargeAnswers;
  uint32_t UniqueAnswers;
  MulticastQuestion* DuplicateOf;
  MulticastQuestion* NextInDQList;
  CacheRecord* KnownAnswers;
  mDNSInterfaceID SendQNow;     // 0, an interface, or kSendOnAllInterfaces
  bool SendOnAll;
  uint32_t RequestUnicast;
  int32_t LastQTxTime;
  DupSuppressInfo DupSuppress[kDupSuppressEntries];
  // Set by the caller:
  CoreAddress Target;
  uint16_t TargetPort;          // network order
  DNSOpaque16 TargetQID;
  bool LongLived;
  bool ExpectUnique;
  bool ForceMCast;
  // Hear (kQuestionNoAnswers) when the schedule gives the question up as
  // unanswered; NoAnswersDue is the core's mark until it is told.
  bool ReportNoAnswers;
  bool NoAnswersDue;
  bool ReportHeardAgain;
  // The next query of this question lists no known answers, so that their
  // holders answer it (set by the caller, cleared once sent).
  bool AskHolders;
  // A cached answer's refresh query rides on this send: it goes out even
  // at a step of the back-off that the question would skip for itself, or
  // the record would be counted unanswered with nobody asked (set and
  // cleared by the core).
  bool RefreshDue;
  QuestionCallback* Callback;
  void* Context;
};

// Marks a question to go out on every interface in turn.
#define kSendOnAllInterfaces (reinterpret_cast<mDNSInterfaceID>(~static_cast<uintptr_t>(0)))

struct AuthRecord;
// Own-record callbacks: 0 registered, kDNSStatusNameConflict, or
// kDNSStatusMemFree (the record may now be freed).
typedef void mDNSRecordCallback(mDNS* m, AuthRecord* rr, StatusCode result);
typedef void mDNSRecordUpdateCallback(mDNS* m, AuthRecord* rr, RData* oldrdata);

// A record this host publishes. The caller owns it; it must stay put from
// registration until its callback reports kDNSStatusMemFree.
struct AuthRecord {
  AuthRecord* next;
  ResourceRecord resrec;        // RecordType is the record's state
  AuthRecord* DependentOn;
  AuthRecord* RRSet1;           // further records that must be active for
  AuthRecord* RRSet2;           // this one to be answered
  AuthRecord* SetLeader;
  mDNSRecordCallback* RecordCallback;
  void* RecordContext;
  bool HostTarget;
  bool AllowRemoteQuery;
  uint8_t ProbeCount;
  uint8_t AnnounceCount;
  bool RequireGoodbye;          // it was announced
  bool AnsweredLocalQ;
  mDNSInterfaceID ImmedAnswer;  // pending answer: an interface or kSendOnAllInterfaces
  bool ImmedUnicast;
  mDNSInterfaceID ImmedAdditional;
  mDNSInterfaceID SendRNow;
  CoreAddress v4Requester;
  CoreAddress v6Requester;
  AuthRecord* NextResponse;
  AuthRecord* NR_AnswerTo;
  AuthRecord* NR_AdditionalTo;
  int32_t ThisAPInterval;
  int32_t AnnounceUntil;
  int32_t LastAPTime;
  int32_t LastMCTime;
  mDNSInterfaceID LastMCInterface;
  RData* NewRData;
  uint16_t newrdlength;
  mDNSRecordUpdateCallback* UpdateCallback;
  uint32_t UpdateCredits;
  int32_t NextUpdateCredit;
  DomainName namestorage;
  RData rdatastorage;
};

struct NetworkInterfaceInfo {
  NetworkInterfaceInfo* next;
  bool InterfaceActive;
  bool IPv4Available;
  bool IPv6Available;
  mDNSInterfaceID InterfaceID;
  CoreAddress ip;
  CoreAddress mask;
  char ifname[64];
  bool Advertise;
  bool McastTxRx;
  // Published under the host name while Advertise is set.
  AuthRecord RR_A;      // A or AAAA
  AuthRecord RR_PTR;    // reverse-address PTR
  AuthRecord RR_HINFO;
};

// A TXT record is kept whole up to the largest rdata a packet can carry.
constexpr uint16_t kMaxServiceTXTBytes = kScratchRDataSize;

struct ServiceInfo {
  DomainName name;
  mDNSInterfaceID InterfaceID;
  CoreAddress ip;
  uint16_t port;                // network order
  uint16_t TXTlen;
  uint8_t TXTinfo[kMaxServiceTXTBytes];
};

struct ServiceInfoQuery;
typedef void ServiceInfoQueryCallback(mDNS* m, ServiceInfoQuery* query);

struct ServiceInfoQuery {
  MulticastQuestion qSRV;
  MulticastQuestion qTXT;
  MulticastQuestion qAv4;
  MulticastQuestion qAv6;
  uint8_t GotSRV;
  uint8_t GotTXT;
  uint8_t GotADD;
  // Set when one of the questions was given up unanswered before any
  // result; the callback is then called once with it set.
  uint8_t GaveUp;
  // The result's host was heard again (it answers); set for each callback.
  uint8_t Answering;
  // The service question went out once asking its holder to answer.
  uint8_t AskedHolders;
  // When the service question was last sent for a text from another host
  // than the one followed, and the wait before it may be again (0: none
  // yet since the resolve last changed hosts).
  int32_t AskedForTextsHost;
  int32_t TextsHostWait;
  // The same for the checks of the host's own addresses that another host's
  // address for the host name starts.
  int32_t CheckedHostsAddresses;
  int32_t HostsAddressesWait;
  uint32_t Answers;
  ServiceInfo* info;
  ServiceInfoQueryCallback* Callback;
  void* Context;
};

typedef void mDNSCallback(mDNS* m, StatusCode status);

struct mDNS {
  PlatformSupport* p;
  uint32_t PlatformQuirks;
  bool PortIs5353Free;
  bool AdvertiseLocalAddresses;
  StatusCode mDNSPlatformStatus;
  uint16_t UnicastSocketPort4;
  uint16_t UnicastSocketPort6;
  mDNSCallback* MainCallback;
  void* MainContext;
  int32_t mDNS_busy;
  int32_t mDNS_reentrancy;
  bool mDNS_shutdown;
  bool lock_rrcache;
  bool lock_Questions;
  bool lock_Records;

  int32_t timenow;
  int32_t timenow_last;
  int32_t timenow_adjust;
  int32_t NextScheduledEvent;
  int32_t SuppressSending;
  // When the current run of holds asked for by other hosts' queries began;
  // the run is bounded so that a chatty peer cannot silence us.
  int32_t SuppressSendingSince;
  int32_t NextCacheCheck;
  int32_t NextScheduledQuery;
  int32_t NextScheduledProbe;
  int32_t NextScheduledResponse;
  int32_t ExpectUnicastResponse;
  int32_t RandomQueryDelay;
  uint32_t PktNum;
  bool SendDeregistrations;
  bool SendImmediateAnswers;
  bool NoAnswerReportsDue;      // some question carries NoAnswersDue
  uint8_t SleepState;

  MulticastQuestion* Questions;
  MulticastQuestion* NewQuestions;
  MulticastQuestion* CurrentQuestion;
  MulticastQuestion* LocalOnlyQuestions;
  MulticastQuestion* NewLocalOnlyQuestions;

  uint32_t rrcache_size;
  uint32_t rrcache_totalused;
  uint32_t rrcache_active;
  uint32_t rrcache_report;
  CacheEntity* rrcache_free;
  CacheGroup* rrcache_hash[kCacheHashSlots];
  // The cache-flush list of the packet being received; its records are
  // never reclaimed while the packet is processed.
  CacheRecord* CacheFlushList;
  CacheGroup* GroupBeingFilled;
  EvictedHolder EvictedHolders[kEvictedHolders];
  uint32_t EvictedHoldersNext;  // where the next one goes (ring)
  PointerCheck PointerChecks[kPointerChecks];
  uint32_t PointerChecksPending;
  // The name hashes of the hosts that the service records of the packet
  // being received name, as far as they fit.
  uint32_t PacketServiceHosts[kPacketServiceHosts];
  uint32_t PacketServiceHostCount;

  DomainLabel HostDescription;
  DomainLabel HostLabel;
  DomainName MulticastHostname;
  uint8_t HINFOText1[256];
  uint8_t HINFOText2[256];

  AuthRecord* ResourceRecords;
  AuthRecord* DuplicateRecords;
  AuthRecord* CurrentRecord;    // walk cursor that deregistration steps past
  AuthRecord* NewLocalRecords;  // first record not yet given to local questions

  NetworkInterfaceInfo* HostInterfaces;
  int32_t ProbeFailTime;
  uint32_t NumFailedProbes;
  int32_t SuppressProbes;

  ScratchRecord rec;
  DNSMessage imsg;              // incoming packet
  DNSMessage omsg;              // outgoing packet, reused for every send
};

// Times compare by difference so that the clock may wrap.
inline bool TimeBefore(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) < 0; }
inline int32_t TimeDiff(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t TimeAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t FarFuture(const mDNS* m) { return TimeAdd(m->timenow, kFarFutureOffset); }

// Core object, lock and time.
StatusCode mDNS_SetUpCore(mDNS* m, PlatformSupport* p, CacheEntity* storage, uint32_t count,
                          bool advertiseLocalAddresses, mDNSCallback* callback, void* context);
void mDNS_CompleteSetUp(mDNS* m, StatusCode status);
void mDNS_Close(mDNS* m);
void mDNS_Lock(mDNS* m);
void mDNS_Unlock(mDNS* m);
int32_t mDNS_TimeNow(mDNS* m);
int32_t GetNextScheduledEvent(mDNS* m);

// Cache.
uint32_t CacheHashSlot(uint32_t namehash);
CacheGroup* CacheGroupForName(mDNS* m, uint32_t slot, uint32_t namehash, const DomainName* name);
CacheGroup* CacheGroupForRecord(mDNS* m, uint32_t slot, const ResourceRecord* rr);
CacheGroup* GetCacheGroup(mDNS* m, uint32_t slot, const ResourceRecord* rr);
CacheRecord* GetFreeCacheRR(mDNS* m, uint16_t rdlength);
void ReleaseCacheRecord(mDNS* m, CacheRecord* rr);
void ReleaseCacheGroup(mDNS* m, CacheGroup** cp);
int32_t RRExpireTime(const CacheRecord* rr);
// Its lifetime has run out, whether or not the cache check has removed it yet.
bool RecordExpired(const mDNS* m, const CacheRecord* rr);
// The holder of a record just cached.
void NoteRecordSender(CacheRecord* rr, const CoreAddress* sender);
// The cached record heard again word for word from this address.
void NoteRecordRepeatedBy(CacheRecord* rr, const CoreAddress* sender);
// An unconfirmed record was answered for: its questions hear of it now.
void ConfirmCachedRecord(mDNS* m, CacheRecord* rr);
// Whether the record came from this address (first over its family).
bool RecordCameFrom(const CacheRecord* rr, const CoreAddress* address);
// Whether this address is the record's holder.
bool RecordHeldBy(const CacheRecord* rr, const CoreAddress* address);
// Who an address is to a record first heard at firstHeard, by what the
// cache holds of the record's host (RecordOwners.cpp): one of the host's
// addresses, one of them while another host (a second station of one name)
// has a service record of the name too, a stranger, or unknown (the cache
// names no host for it).
enum RecordSpeaker { kSpeakerUnknown, kSpeakerStranger, kSpeakerOwner, kSpeakerOwnerBesideAnother };
RecordSpeaker WhoSpeaksFor(mDNS* m, const ResourceRecord* rr, int32_t firstHeard, const CoreAddress* sender);
// Whether the sender's word alone may end or respell the record: its
// host's, whoever else repeated it; where a second host of the name shares
// it, or the cache names no host, only the one address that alone said it
// (heldAloneBySender, as the caller knows it).
bool SpeaksForRecordAlone(mDNS* m, const ResourceRecord* rr, int32_t firstHeard, const CoreAddress* sender,
                          bool heldAloneBySender);
// Whether an address record is its host's own: said by the host itself, or
// by the address that a service record naming the host (when given) came
// from alone.
bool IsHostsOwnAddress(const CacheRecord* rr, const CacheRecord* service);
// A record of the packet being received, heard from sender with a lifetime:
// a service record notes the host it names, and an address record of a host
// that the packet's service records name, or from the host itself, becomes
// the host's own; so do those the packet carried before the service record.
void NoteWhoseRecord(mDNS* m, CacheRecord* rr, const CoreAddress* sender);
void SetNextCacheCheckTime(mDNS* m, CacheRecord* rr);
void mDNS_Reconfirm_internal(mDNS* m, CacheRecord* rr, int32_t interval);
void CheckCacheExpiration(mDNS* m, CacheGroup* cg);
void CacheRecordAdd(mDNS* m, CacheRecord* rr);
void CacheRecordDeferredAdd(mDNS* m, CacheRecord* rr);
void CacheRecordRmv(mDNS* m, CacheRecord* rr);
void DeliverUncachedAnswer(mDNS* m, const ResourceRecord* rr);
// Tells the questions a record answers that it has gone, whether or not the
// cache holds it.
void DeliverUncachedRemoval(mDNS* m, const ResourceRecord* rr);
// Takes a received record into a free slot at the end of its group (made
// when there is none), received now; null when no slot can be had.
CacheRecord* AddToCache(mDNS* m, CacheGroup*& cg, uint32_t slot, const ResourceRecord* rr);
// Remembers who held a record the cache gives up (or never held) while
// questions count on it, and when its life would run out; a record without
// a known holder is not remembered.
void RememberEvictedHolder(mDNS* m, const ResourceRecord* rr, const CoreAddress* holder, bool repeatedByOthers,
                           bool heardAgain, int32_t expires, int32_t firstHeard, bool hostsOwn);
// Takes out the remembered holder of a record the cache does not hold:
// true, with *out filled, when one is known.
bool TakeEvictedHolder(mDNS* m, const ResourceRecord* rr, EvictedHolder* out);
// Takes a record the cache does not hold back in, unconfirmed, and checks
// it with its holder (known, when not null) or with whoever holds it: it
// goes within the reconfirm time unless answered. False when no slot could
// be had.
bool CheckUncachedRecord(mDNS* m, const ResourceRecord* rr, const EvictedHolder* known);
// At the cache check, outside any walk of the cache: records given up whose
// lives have run out, and the pointers waiting to be checked.
void CheckEvictedRecords(mDNS* m);
// A cached record was heard again for the first time: the questions that
// asked to hear of it are told (kQuestionHeardAgain).
void CacheRecordHeardAgain(mDNS* m, CacheRecord* rr);
void ReconfirmPointingRecords(mDNS* m, MulticastQuestion* q);
// The latest expiry within the next second of a cached record of this name
// and type (0: none), so that what is about to leave is reported gone first.
// With a sender, only records that came from it count: the records of one
// type under one name (a browsed type's pointers) may belong to any number
// of hosts, and the others' departures are nothing a new record waits for.
int32_t CheckForSoonToExpireRecords(mDNS* m, const DomainName* name, uint32_t namehash,
                                    uint32_t slot, uint16_t rrtype, const CoreAddress* sender = nullptr);
bool CacheHasInterfaceRecords(mDNS* m, mDNSInterfaceID interfaceID);

// Questions, browse, resolve.
StatusCode mDNS_StartQuery(mDNS* m, MulticastQuestion* q);
StatusCode mDNS_StopQuery(mDNS* m, MulticastQuestion* q);
StatusCode mDNS_StartQueryLocked(mDNS* m, MulticastQuestion* q);
StatusCode mDNS_StopQuery_internal(mDNS* m, MulticastQuestion* q);
StatusCode mDNS_BeginBrowse(mDNS* m, MulticastQuestion* q, const DomainName* type,
                            const DomainName* domain, mDNSInterfaceID interfaceID,
                            bool forceMCast, QuestionCallback* callback, void* context);
StatusCode mDNS_BeginServiceResolve(mDNS* m, ServiceInfoQuery* query, ServiceInfo* info,
                                    ServiceInfoQueryCallback* callback, void* context);
void mDNS_EndServiceResolve(mDNS* m, ServiceInfoQuery* query);
// The host's current addresses, one per family: the resolved one first,
// then the newest cached one of the other family. Returns how many (0 before
// an address is known). Called under the lock.
int ServiceInfoHostAddresses(mDNS* m, const ServiceInfoQuery* query, CoreAddress out[2]);
void AnswerNewQuestion(mDNS* m);
void AnswerNewLocalOnlyQuestion(mDNS* m);
bool IsActiveQuestion(const MulticastQuestion* q);

// Interfaces.
StatusCode mDNS_AddInterface(mDNS* m, NetworkInterfaceInfo* set, int32_t flapDelay);
void mDNS_RemoveInterface(mDNS* m, NetworkInterfaceInfo* set);
NetworkInterfaceInfo* FirstInterfaceForID(mDNS* m, mDNSInterfaceID interfaceID);
NetworkInterfaceInfo* GetFirstActiveInterface(NetworkInterfaceInfo* intf);
mDNSInterfaceID GetNextActiveInterfaceID(const NetworkInterfaceInfo* intf);
bool IsOnLocalSubnet(mDNS* m, mDNSInterfaceID interfaceID, const CoreAddress* addr);

// Scheduling and sending.
int32_t mDNS_Execute(mDNS* m);
void SendQueries(mDNS* m);
StatusCode mDNSSendDNSMessage(mDNS* m, DNSMessage* msg, const uint8_t* end,
                              mDNSInterfaceID interfaceID, const CoreAddress* dst, uint16_t dstPort,
                              void* tcpSocket, void* extra);

// Receiving.
void mDNSCoreReceive(mDNS* m, DNSMessage* msg, const uint8_t* end, const CoreAddress* srcaddr,
                     uint16_t srcport, const CoreAddress* dstaddr, uint16_t dstport,
                     mDNSInterfaceID interfaceID);

// Own records (OwnRecords.cpp). The programs register none (the advertise
// flag is always 0), so in them these walk empty lists.
enum { mDNS_Dereg_normal = 0, mDNS_Dereg_conflict = 1, mDNS_Dereg_quiet = 2 };
// Points name and rdata at the record's own storage and sets the fields a
// registration reads; the caller then fills the name and rdata.
void mDNS_SetupResourceRecord(AuthRecord* rr, mDNSInterfaceID interfaceID, uint16_t rrtype, uint32_t ttl,
                              uint8_t recordType, mDNSRecordCallback* callback, void* context);
StatusCode mDNS_Register(mDNS* m, AuthRecord* rr);
StatusCode mDNS_Register_internal(mDNS* m, AuthRecord* rr);
StatusCode mDNS_Deregister(mDNS* m, AuthRecord* rr);
StatusCode mDNS_Deregister_internal(mDNS* m, AuthRecord* rr, int kind);
void SendResponses(mDNS* m);
void SendProbes(mDNS* m);
void DiscardDeregistrations(mDNS* m);
bool NewLocalRecordsPending(mDNS* m);
// Gives a record, added or removed, to the local-only questions it answers
// and, when it is itself local-only, to every question it answers.
void AnswerLocalQuestions(mDNS* m, AuthRecord* rr, bool added);
void AnswerNewLocalRecords(mDNS* m);
// A new question (the caller's CurrentQuestion) hears of every own record
// that answers it; the walk stops when a callback stops the question.
void AnswerQuestionWithOwnRecords(mDNS* m, MulticastQuestion* q);
// Answers a received query from own records: unicast replies go at once,
// multicast ones are scheduled. True when any own record answers.
bool AnswerQueryFromOwnRecords(mDNS* m, const DNSMessage* query, const uint8_t* end, const CoreAddress* srcaddr,
                               uint16_t srcport, mDNSInterfaceID interfaceID, bool multicast);
// Checks one record of a received response against own records: conflicts
// and records that need defending.
void CheckResponseAgainstOwnRecords(mDNS* m, const ResourceRecord* pktrr, mDNSInterfaceID interfaceID);
// A new interface (or family on one): the records it carries probe and
// announce afresh.
void RestartOwnRecords(mDNS* m, mDNSInterfaceID interfaceID);
// Host name and interface records; called with the lock held.
void mDNS_SetFQDN(mDNS* m);
void mDNS_HostNameCallback(mDNS* m, AuthRecord* rr, StatusCode result);
void mDNS_AnnounceInterface(mDNS* m, NetworkInterfaceInfo* set);
void WithdrawInterfaceRecords(mDNS* m, NetworkInterfaceInfo* set);
// At close: goodbyes for every announced shared record.
void DeregisterAllOwnRecords(mDNS* m);

// Callbacks out of the core run with mDNS_reentrancy raised.
void mDNS_DropLockBeforeCallback(mDNS* m);
void mDNS_ReclaimLockAfterCallback(mDNS* m);
// How many times, in this process, the lock found its depth out of step with
// the callbacks made out of the core. Tests read it at their end.
uint32_t mDNS_LockFailureCount();
