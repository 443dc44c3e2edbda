// The detected-station list's rules.
#include "basestation/core/DetectedList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

bool FromDNSSD(const BaseStation& r) { return (r.m_discoveryFlags & kDiscoveryFlagDNSSD) != 0; }

// Host names are DNS names: letters compare without case.
bool SameHost(const BaseStation& a, const BaseStation& b) {
  const std::string& x = a.m_hostName;
  const std::string& y = b.m_hostName;
  // An empty host name never matches, so two records that both lack a host name are not taken for
  // the same host.
  if (x.empty() || x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    char c = x[i], d = y[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    if (c != d) return false;
  }
  return true;
}

// Sort order: name as bytes, then interface index by signed difference.
int CompareOrder(const BaseStation& a, const BaseStation& b) {
  int c = a.syNm.compare(b.syNm);
  if (c != 0) return c < 0 ? -1 : 1;
  // The difference is cast to a signed 32-bit value. For example, indexes 1 and 3 give -2, so
  // index 1 sorts first.
  int32_t d = static_cast<int32_t>(a.m_interfaceIndex - b.m_interfaceIndex);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

bool CompareDetectedEntries(const BaseStation& a, const BaseStation& b, bool ignoreMac) {
  // A DNS-SD record and a probe record are never one entry, even with equal MACs; DropDuplicates
  // handles that pairing.
  if (FromDNSSD(a) != FromDNSSD(b)) return false;
  if (FromDNSSD(a)) {
    // An index of 0 matches any index.
    if (a.m_interfaceIndex != 0 && b.m_interfaceIndex != 0 && a.m_interfaceIndex != b.m_interfaceIndex)
      return false;
    if (a.syNm != b.syNm) return false;
    if (!ignoreMac && MacKnown(a.m_wanMac) && MacKnown(b.m_wanMac) &&
        std::memcmp(a.m_wanMac, b.m_wanMac, 6) != 0)
      // Another MAC from the same host is the same station, whose old entry
      // would otherwise stay listed beside the new one.
      return SameHost(a, b);
    return true;
  }
  // Probe records have no name rule: the WAN MACs and the addresses, joined as text, must both
  // agree.
  return std::memcmp(a.m_wanMac, b.m_wanMac, 6) == 0 && a.JoinedAddressText() == b.JoinedAddressText();
}

size_t FindDetectedEntryIndex(const DetectedEntryList& list, const BaseStation& record) {
  size_t lo = 0, hi = list.size();
  while (lo < hi) {
    // This is an upper-bound search: an equal key moves lo past it. For example, names A,B,B,C and
    // record B: mid 2 compares equal and sets lo to 3, then mid 3 sorts after B and sets hi to 3,
    // giving 3.
    size_t mid = lo + (hi - lo) / 2;
    if (CompareOrder(record, *list[mid]) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

namespace {

// The deciding fields of the record that drives a drop, copied, since that
// record may be one of the entries that go.
struct DropKey {
  bool fromDNSSD;
  bool hasAddress;
  uint8_t wanMac[6];
  explicit DropKey(const BaseStation& r)
      : fromDNSSD(FromDNSSD(r)), hasAddress(!r.JoinedAddressText().empty()) {
    std::memcpy(wanMac, r.m_wanMac, 6);
  }
};

void DropDuplicates(DetectedEntryList& list, const DropKey& key) {
  // An unknown WAN MAC says nothing about which station an entry is.
  if (!MacKnown(key.wanMac)) return;
  if (key.fromDNSSD) {
    if (!key.hasAddress) return;
  } else {
    bool seen = std::any_of(list.begin(), list.end(), [&](const std::unique_ptr<BaseStation>& e) {
      return FromDNSSD(*e) && std::memcmp(e->m_wanMac, key.wanMac, 6) == 0;
    });
    if (!seen) return;
  }
  // Only probe entries are erased. When the key comes from a probe record, that record's own entry
  // in the list goes as well.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<BaseStation>& e) {
                              return !FromDNSSD(*e) && std::memcmp(e->m_wanMac, key.wanMac, 6) == 0;
                            }),
             list.end());
}

}  // namespace

void DropDuplicateDetectedEntries(DetectedEntryList& list, const BaseStation& record) {
  DropDuplicates(list, DropKey(record));
}

void UpdateDetectedEntry(BaseStation& e, const BaseStation& record) {
  if (!record.syDs.empty()) e.syDs = record.syDs;
  if (FromDNSSD(record) && !record.Addresses().empty()) {
    // The host's addresses as they are now: one withdrawn must not stay.
    e.ReplaceAddresses(record.Addresses());
  } else {
    e.AddAddresses(record.Addresses());
  }
  if (!record.m_hostName.empty()) e.m_hostName = record.m_hostName;
  // Kind, model code and the three MACs are copied even when the record leaves them empty, unlike
  // description and host name.
  e.m_stationKind = record.m_stationKind;
  e.syAP = record.syAP;
  std::memcpy(e.m_wanMac, record.m_wanMac, 6);
  std::memcpy(e.m_lanMac, record.m_lanMac, 6);
  std::memcpy(e.m_radioMac, record.m_radioMac, 6);
  // The flags of the latest text: a station that changes them (once it is
  // configured, say) must not keep showing the old ones.
  e.m_serviceFlags = record.m_serviceFlags;
  // A station that answered once stays known as one that answers.
  e.m_answering = e.m_answering || record.m_answering;
  // Re-stamping makes this the most recently heard entry, so DetectedEntryToMakeWay picks it last
  // within its group.
  NoteDetectedEntryHeard(e);
}

bool DetectedStationAnswers(const BaseStation& record) { return record.m_answering || !FromDNSSD(record); }

void NoteDetectedEntryHeard(BaseStation& entry) {
  // One count for every list in the process: only the order matters.
  static std::atomic<uint64_t> heard{0};
  // Stamps start at 1 and only grow, so a smaller stamp was heard earlier, whichever list it sits
  // in.
  entry.m_heard = ++heard;
}

size_t DetectedEntryToMakeWay(const DetectedEntryList& list) {
  size_t best = list.size();
  for (size_t i = 0; i < list.size(); ++i) {
    // The first entry seeds best. A later entry replaces it when it answers and best does not, or
    // when both agree on answering and it was heard earlier.
    if (best == list.size()) {
      best = i;
      continue;
    }
    const bool answers = DetectedStationAnswers(*list[i]);
    const bool bestAnswers = DetectedStationAnswers(*list[best]);
    // For example, (answers, heard 5) against (silent, heard 9): the silent one is chosen despite
    // its later stamp.
    if (answers != bestAnswers ? !answers : list[i]->m_heard < list[best]->m_heard) best = i;
  }
  return best;
}

void AddWaitingStation(DetectedEntryList& waiting, std::unique_ptr<BaseStation> entry) {
  // When the queue is full, the front, which is the earliest arrival, is dropped before the new
  // entry goes to the back.
  if (waiting.size() >= kMaxDetectedEntries) waiting.erase(waiting.begin());
  waiting.push_back(std::move(entry));
}

std::unique_ptr<BaseStation> TakeWaitingStation(DetectedEntryList& waiting, const BaseStation* entry) {
  // The entry is found by address, not by CompareDetectedEntries; nullptr when that pointer is not
  // queued.
  for (auto it = waiting.begin(); it != waiting.end(); ++it)
    if (it->get() == entry) {
      std::unique_ptr<BaseStation> out = std::move(*it);
      waiting.erase(it);
      return out;
    }
  return nullptr;
}

namespace {

BaseStation* FindEqualEntry(DetectedEntryList& list, const BaseStation& record) {
  for (std::unique_ptr<BaseStation>& entry : list)
    if (CompareDetectedEntries(*entry, record, false)) return entry.get();
  return nullptr;
}

void InsertInOrder(DetectedEntryList& list, std::unique_ptr<BaseStation> entry) {
  size_t index = FindDetectedEntryIndex(list, *entry);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  // A probe entry whose WAN MAC a listed DNS-SD entry (with an address) carries is inserted and
  // then removed at once by this drop.
  DropDuplicates(list, DropKey(*list[index]));
}

template <typename Body>
StatusCode Guarded(Body body) {
  // Allocation failure and a thrown StatusCode become return values, so no exception leaves the
  // public list calls that use this.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  } catch (StatusCode status) {
    return status;
  }
}

}  // namespace

StatusCode AddOrReplaceDetectedEntry(DetectedEntryList& list, const BaseStation& record) {
  return Guarded([&]() -> StatusCode {
    // Updating in place keeps the order valid, because UpdateDetectedEntry never changes syNm or
    // the interface index.
    if (BaseStation* e = FindEqualEntry(list, record)) {
      UpdateDetectedEntry(*e, record);
      DropDuplicates(list, DropKey(*e));
      return kNoErr;
    }
    // The limit holds only for new stations; updates of listed ones always go through.
    if (list.size() >= kMaxDetectedEntries) return kRangeErr;
    std::unique_ptr<BaseStation> copy(new BaseStation(record));
    NoteDetectedEntryHeard(*copy);
    InsertInOrder(list, std::move(copy));
    return kNoErr;
  });
}

void RemoveDetectedEntries(DetectedEntryList& list, const BaseStation& key) {
  // ignoreMac is set here, so a DNS-SD station goes by name and interface even when the key's WAN
  // MAC differs.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<BaseStation>& e) { return CompareDetectedEntries(*e, key, true); }),
             list.end());
  DropDuplicates(list, DropKey(key));
}

BaseStation* NoteWaitingStation(DetectedEntryList& waiting, const BaseStation& record) {
  // Only allocation failure is caught here; a thrown StatusCode reaches the caller's Guarded.
  try {
    if (BaseStation* e = FindEqualEntry(waiting, record)) {
      UpdateDetectedEntry(*e, record);
      return e;
    }
    std::unique_ptr<BaseStation> copy(new BaseStation(record));
    NoteDetectedEntryHeard(*copy);
    BaseStation* e = copy.get();
    AddWaitingStation(waiting, std::move(copy));
    return e;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

StatusCode AddOrReplaceDetectedEntry(DetectedEntryList& list, DetectedEntryList& waiting, const BaseStation& record) {
  return Guarded([&]() -> StatusCode {
    StatusCode status = AddOrReplaceDetectedEntry(list, record);
    // Only a full list sends the record to the waiting queue; any other status is returned as it
    // is.
    if (status != kRangeErr) return status;
    BaseStation* e = NoteWaitingStation(waiting, record);
    if (!e) return kNoMemoryErr;
    // A station that does not answer stays queued, and the call still reports success.
    if (!DetectedStationAnswers(*e)) return kNoErr;
    // The newcomer leaves the queue before the evicted entry joins it, so AddWaitingStation's drop
    // of the oldest cannot discard it. The list is full here, so way is a valid index.
    std::unique_ptr<BaseStation> in = TakeWaitingStation(waiting, e);
    const size_t way = DetectedEntryToMakeWay(list);
    std::unique_ptr<BaseStation> out = std::move(list[way]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(way));
    AddWaitingStation(waiting, std::move(out));
    InsertInOrder(list, std::move(in));
    return kNoErr;
  });
}

void RemoveDetectedEntries(DetectedEntryList& list, DetectedEntryList& waiting, const BaseStation& key) {
  RemoveDetectedEntries(list, key);
  // Waiting copies of the removed station go too, so they cannot refill the list afterwards.
  waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                               [&](const std::unique_ptr<BaseStation>& e) { return CompareDetectedEntries(*e, key, true); }),
                waiting.end());
  try {
    // The list is refilled from the front of the queue, earliest arrival first, until it is full
    // or the queue is empty.
    while (list.size() < kMaxDetectedEntries && !waiting.empty()) {
      std::unique_ptr<BaseStation> next = std::move(waiting.front());
      waiting.erase(waiting.begin());
      // It may have become the same station as a listed one meanwhile.
      if (BaseStation* e = FindEqualEntry(list, *next)) {
        // The waiting copy is merged and discarded. No slot is used, so the loop moves on to the
        // next one.
        UpdateDetectedEntry(*e, *next);
        continue;
      }
      InsertInOrder(list, std::move(next));
    }
  } catch (const std::bad_alloc&) {
    // The rest wait for the next removal.
  }
}

StatusCode CopyDetectedEntries(const DetectedEntryList& list, std::vector<BaseStation>& out) {
  try {
    // The copies are built in a scratch vector; the swap, which cannot throw, is the only step
    // that touches out.
    std::vector<BaseStation> copies;
    copies.reserve(list.size());
    for (const std::unique_ptr<BaseStation>& e : list) copies.push_back(*e);
    out.swap(copies);
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  } catch (StatusCode status) {
    return status;
  }
}
