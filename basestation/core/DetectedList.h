#pragma once
// The rules of the list of detected stations, apart from its lock: which
// entries are the same station, where a record belongs in the sorted list,
// how an answer updates or adds an entry, and what a removal takes away.
// The detector calls these under its lock; they never call out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "basestation/core/BaseStation.h"

// Owned records, sorted by syNm (as byte strings), then by interface index.
typedef std::vector<std::unique_ptr<BaseStation>> DetectedEntryList;

// Anyone on the network can advertise the service under any number of
// names: beyond this many stations new ones are not listed until others go.
constexpr size_t kMaxDetectedEntries = 256;

// True when a and b stand for the same station. Both from DNS-SD: interface
// indexes equal when both are known, equal names, and (unless ignoreMac)
// equal WAN MACs when both are known, or else the same host (a station whose
// WAN MAC changed). Neither from DNS-SD: equal WAN MACs and equal joined
// address texts. Mixed: never.
bool CompareDetectedEntries(const BaseStation& a, const BaseStation& b, bool ignoreMac);

// An entry takes what a newer record of the same station says: its
// description (when not empty), its addresses (a DNS-SD record carries the
// host's current ones and replaces the entry's; another kind adds to them),
// host name (when known), station kind, model code, MACs and service flags.
void UpdateDetectedEntry(BaseStation& entry, const BaseStation& record);

// The index at which record belongs: after every entry that sorts before it
// or equal to it (same name and interface index).
size_t FindDetectedEntryIndex(const DetectedEntryList& list, const BaseStation& record);

// The first entry equal to record (ignoreMac clear) takes its description
// (when not empty), addresses, station kind, model code, MACs and service
// flags; with none equal a copy is inserted in order. Then entries made
// redundant by it are dropped. kRangeErr (and nothing listed) when a new
// station would exceed kMaxDetectedEntries; kNoMemoryErr when the copy
// cannot be made.
StatusCode AddOrReplaceDetectedEntry(DetectedEntryList& list, const BaseStation& record);

// Deletes every entry equal to key (ignoreMac set), then the entries made
// redundant by it.
void RemoveDetectedEntries(DetectedEntryList& list, const BaseStation& key);

// The same with the stations that found the list full: they wait, in the
// order they came (at most kMaxDetectedEntries; beyond, the oldest is
// dropped), take their updates and removals there, and move to the list in
// that order as soon as it has room. A station that answers now does not
// wait: the entry heard from longest ago (one that never answered before
// any that did) makes way for it and waits in its stead. Anyone can fill
// the list with one-shot advertisements; a running station answers.
StatusCode AddOrReplaceDetectedEntry(DetectedEntryList& list, DetectedEntryList& waiting, const BaseStation& record);
void RemoveDetectedEntries(DetectedEntryList& list, DetectedEntryList& waiting, const BaseStation& key);

// A station found by the probe replied to it; one from DNS-SD answers once
// it was heard again after its first word.
bool DetectedStationAnswers(const BaseStation& record);

// Stamps the entry as heard now.
void NoteDetectedEntryHeard(BaseStation& entry);

// The index of the entry that makes way for a station that answers now: of
// those that never answered (else of all), the one heard from longest ago;
// list.size() for an empty list.
size_t DetectedEntryToMakeWay(const DetectedEntryList& list);

// A station that found the list full: its waiting copy, updated or added
// (at the end; the oldest is dropped beyond kMaxDetectedEntries); nullptr
// when no copy could be made.
BaseStation* NoteWaitingStation(DetectedEntryList& waiting, const BaseStation& record);

// Adds an entry at the end of the waiting stations, dropping the oldest
// beyond kMaxDetectedEntries.
void AddWaitingStation(DetectedEntryList& waiting, std::unique_ptr<BaseStation> entry);

// Takes one waiting station out of the queue.
std::unique_ptr<BaseStation> TakeWaitingStation(DetectedEntryList& waiting, const BaseStation* entry);

// An entry not from DNS-SD that shares its WAN MAC with a station that
// DNS-SD reported (with an address) is the same station seen another way:
// such entries are deleted. For a record not from DNS-SD this happens only
// when some DNS-SD entry has its WAN MAC.
void DropDuplicateDetectedEntries(DetectedEntryList& list, const BaseStation& record);

// Copies of every entry, in list order, so that the reader never touches an
// entry the platform thread may delete. kNoMemoryErr leaves out untouched.
StatusCode CopyDetectedEntries(const DetectedEntryList& list, std::vector<BaseStation>& out);
