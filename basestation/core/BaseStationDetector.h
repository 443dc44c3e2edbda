#pragma once
// Finds base stations on the local network: browses "_ventora._tcp" in
// "local." through the DNS-SD client layer, resolving every instance, and
// keeps one record per resolved station in a sorted list under a lock of its
// own. The DNS-SD callbacks run on the multicast-DNS platform thread with the
// platform lock held; readers on other threads only ever get copies.
//
// On Windows the process installs the Win32 multicast-DNS platform
// (PlatformInstall) before the first start, since the client layer is set up
// here on first use.
#include <cstdint>
#include <mutex>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/DetectedList.h"
#include "mdns/core/ServiceLayer.h"

// The service type stations advertise, browsed in the default domain.
extern const char kBaseStationServiceType[];

class CBaseStationDetector {
 public:
  CBaseStationDetector() = default;
  // Releases the browser, so that no callback can reach a freed detector.
  ~CBaseStationDetector();
  CBaseStationDetector(const CBaseStationDetector&) = delete;
  CBaseStationDetector& operator=(const CBaseStationDetector&) = delete;

  // Empties the list and (re)starts the search. The first call sets up the
  // client layer (flags 0, 512 cache entries) and the browser; a failure
  // there is returned and the next call tries again.
  StatusCode StartBrowsing();
  bool Started() const { return m_started != 0; }

  // The client layer's callback; context is the detector.
  static StatusCode BrowseCallback(void* context, void* browser, StatusCode status, const ServiceEvent* event);
  void OnServiceRemoved(const BrowserInstanceEventData& event);
  void OnServiceResolved(const ResolverResolvedEventData& event);

  // List changes, each under the lock.
  StatusCode AddOrReplace(const BaseStation& record);
  void RemoveEntry(const BaseStation& key);
  void ClearList();
  // Copies of the current entries, in list order.
  StatusCode CopyList(std::vector<BaseStation>& out);

 private:
  uint32_t m_started = 0;
  ServiceBrowser* m_browser = nullptr;
  std::mutex m_lock;
  DetectedEntryList m_list;
  // Resolved stations that found the list full, listed as others go.
  DetectedEntryList m_waiting;
};

// The record a resolved instance stands for: DNS-SD origin, the instance
// name, the host's resolved addresses (with the event's interface as IPv6
// scope), the interface index, model code 1 before the service text is read,
// the host name, then the whole service text (NUL bytes included) and the
// model's capabilities. kParamErr when the address cannot be converted (the
// event is then dropped).
StatusCode BuildResolvedStationRecord(const ResolverResolvedEventData& event, BaseStation* out);

// The facade's entry: 0 without a detector, else its StartBrowsing.
StatusCode StartBaseStationsDetection(CBaseStationDetector* detector);
