// The detected-station list's rules.
#include "basestation/core/DetectedList.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool FromDNSSD(const BaseStation& r) { return (r.m_discoveryFlags & kDiscoveryFlagDNSSD) != 0; }

bool MacKnown(const uint8_t mac[6]) {
  static const uint8_t zero[6] = {};
  return std::memcmp(mac, zero, 6) != 0;
}

// Sort order: name as bytes, then interface index by signed difference.
int CompareOrder(const BaseStation& a, const BaseStation& b) {
  int c = a.syNm.compare(b.syNm);
  if (c != 0) return c < 0 ? -1 : 1;
  int32_t d = static_cast<int32_t>(a.m_interfaceIndex - b.m_interfaceIndex);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

bool CompareDetectedEntries(const BaseStation& a, const BaseStation& b, bool ignoreMac) {
  if (FromDNSSD(a) != FromDNSSD(b)) return false;
  if (FromDNSSD(a)) {
    if (a.m_interfaceIndex != 0 && b.m_interfaceIndex != 0 && a.m_interfaceIndex != b.m_interfaceIndex)
      return false;
    if (a.syNm != b.syNm) return false;
    if (!ignoreMac && MacKnown(a.m_wanMac) && MacKnown(b.m_wanMac) &&
        std::memcmp(a.m_wanMac, b.m_wanMac, 6) != 0)
      return false;
    return true;
  }
  return std::memcmp(a.m_wanMac, b.m_wanMac, 6) == 0 && a.JoinedAddressText() == b.JoinedAddressText();
}

size_t FindDetectedEntryIndex(const DetectedEntryList& list, const BaseStation& record) {
  size_t lo = 0, hi = list.size();
  while (lo < hi) {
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

StatusCode AddOrReplaceDetectedEntry(DetectedEntryList& list, const BaseStation& record) {
  try {
    for (std::unique_ptr<BaseStation>& entry : list) {
      if (!CompareDetectedEntries(*entry, record, false)) continue;
      BaseStation& e = *entry;
      if (!record.syDs.empty()) e.syDs = record.syDs;
      e.AddAddresses(record.Addresses());
      e.m_stationKind = record.m_stationKind;
      e.syAP = record.syAP;
      std::memcpy(e.m_wanMac, record.m_wanMac, 6);
      std::memcpy(e.m_lanMac, record.m_lanMac, 6);
      std::memcpy(e.m_radioMac, record.m_radioMac, 6);
      // The flags of the latest text: a station that changes them (once it
      // is configured, say) must not keep showing the old ones.
      e.m_serviceFlags = record.m_serviceFlags;
      DropDuplicates(list, DropKey(e));
      return kNoErr;
    }
    if (list.size() >= kMaxDetectedEntries) return kRangeErr;
    size_t index = FindDetectedEntryIndex(list, record);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::unique_ptr<BaseStation>(new BaseStation(record)));
    DropDuplicates(list, DropKey(*list[index]));
    return kNoErr;
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  } catch (StatusCode status) {
    return status;
  }
}

void RemoveDetectedEntries(DetectedEntryList& list, const BaseStation& key) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::unique_ptr<BaseStation>& e) { return CompareDetectedEntries(*e, key, true); }),
             list.end());
  DropDuplicates(list, DropKey(key));
}

StatusCode CopyDetectedEntries(const DetectedEntryList& list, std::vector<BaseStation>& out) {
  try {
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
