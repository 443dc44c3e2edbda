// The detector's glue between the DNS-SD client layer and the list of
// detected stations.
//
// Lock order: the platform lock (held around every callback) before the
// detector lock. So nothing here calls into the client layer while holding
// the detector lock, and the UI thread takes only the detector lock.
#include "basestation/core/BaseStationDetector.h"

#include <cstring>
#include <new>

const char kBaseStationServiceType[] = "_ventora._tcp";

namespace {
constexpr uint32_t kServiceLayerCacheEntries = 512;
constexpr size_t kSockAddrBufferSize = 128;
}  // namespace

CBaseStationDetector::~CBaseStationDetector() {
  // After the release returns the platform thread holds no reference to us:
  // the release runs under the platform lock that every callback holds.
  if (m_started) ServiceBrowser_Release(m_browser, 0);
  m_browser = nullptr;
  m_started = 0;
}

StatusCode CBaseStationDetector::StartBrowsing() {
  ClearList();
  if (!m_started) {
    StatusCode status = ServiceLayer_Initialize(0, kServiceLayerCacheEntries);
    if (status != kNoErr) return status;
    ServiceBrowser* browser = nullptr;
    status = ServiceBrowser_Create(0, &CBaseStationDetector::BrowseCallback, this, &browser);
    if (status != kNoErr) return status;
    m_browser = browser;
    m_started = 1;
  } else {
    ServiceBrowser_StopServiceSearch(m_browser, 0);
  }
  return ServiceBrowser_StartServiceSearch(m_browser, kServiceBrowserFlag_AutoResolve, kBaseStationServiceType,
                                           nullptr);
}

StatusCode CBaseStationDetector::BrowseCallback(void* context, void*, StatusCode, const ServiceEvent* event) {
  CBaseStationDetector* detector = static_cast<CBaseStationDetector*>(context);
  if (!detector || !event) return kNoErr;
  // Nothing may escape into the platform thread.
  try {
    if (event->code == BrowserEvent_InstanceRemoved)
      detector->OnServiceRemoved(event->data.browse);
    else if (event->code == BrowserEvent_InstanceResolved && event->data.resolved)
      detector->OnServiceResolved(*event->data.resolved);
  } catch (...) {
  }
  return kNoErr;
}

void CBaseStationDetector::OnServiceRemoved(const BrowserInstanceEventData& event) {
  BaseStation key;
  key.m_discoveryFlags = kDiscoveryFlagDNSSD;
  key.syNm = event.instanceName ? event.instanceName : "";
  key.m_interfaceIndex = event.interfaceIndex;
  RemoveEntry(key);
}

void CBaseStationDetector::OnServiceResolved(const ResolverResolvedEventData& event) {
  BaseStation record;
  if (BuildResolvedStationRecord(event, &record) != kNoErr) return;
  AddOrReplace(record);
}

StatusCode CBaseStationDetector::AddOrReplace(const BaseStation& record) {
  std::lock_guard<std::mutex> lock(m_lock);
  return AddOrReplaceDetectedEntry(m_list, m_waiting, record);
}

void CBaseStationDetector::RemoveEntry(const BaseStation& key) {
  std::lock_guard<std::mutex> lock(m_lock);
  RemoveDetectedEntries(m_list, m_waiting, key);
}

void CBaseStationDetector::ClearList() {
  DetectedEntryList gone, goneWaiting;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    gone.swap(m_list);
    goneWaiting.swap(m_waiting);
  }
}

StatusCode CBaseStationDetector::CopyList(std::vector<BaseStation>& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  return CopyDetectedEntries(m_list, out);
}

StatusCode BuildResolvedStationRecord(const ResolverResolvedEventData& event, BaseStation* out) {
  BaseStation record;
  record.m_discoveryFlags = kDiscoveryFlagDNSSD;
  record.syNm = event.instanceName ? event.instanceName : "";
  // The host's other address goes first, so that the resolved one wins
  // where the record keeps one address of a family.
  const ServiceAddress* addresses = event.hostAddresses;
  uint32_t count = addresses ? event.hostAddressCount : 0;
  if (count > 2) count = 2;
  if (!count) {
    addresses = &event.host;
    count = 1;
  }
  for (uint32_t i = count; i-- > 0;) {
    uint8_t sockAddr[kSockAddrBufferSize];
    size_t length = 0;
    if (ServiceAddress_ToSockaddr(&addresses[i], event.interfaceIndex, sockAddr, sizeof(sockAddr), &length) != 0 ||
        record.AddSockAddr(sockAddr, length) != kNoErr) {
      if (i == 0) return kParamErr;
    }
  }
  record.m_interfaceIndex = event.interfaceIndex;
  record.syAP = 1;
  record.m_hostName = event.hostName ? event.hostName : "";
  record.m_answering = event.answering != 0;
  // The flattened text may hold NUL bytes of its own: its length comes from
  // the record it was made from, so that pairs after one are still read.
  const char* text = event.flattenedText ? event.flattenedText : "";
  size_t textLength = event.flattenedText && event.rawText
                          ? ServiceText_FlattenedLength(static_cast<const uint8_t*>(event.rawText), event.rawTextLength)
                          : std::strlen(text);
  record.ParseServiceText(text, textLength);
  record.ApplyModelCapabilities(0);
  *out = record;
  return kNoErr;
}

StatusCode StartBaseStationsDetection(CBaseStationDetector* detector) {
  if (!detector) return kNoErr;
  return detector->StartBrowsing();
}
