#pragma once
// The service browser of the port-mapping dialog: lists the computers on the
// local network that advertise one kind of service over DNS-SD, and hands
// back the IPv4 address of the one chosen, so that a port mapping can point
// at it.
//
// The DNS-SD callback runs on the multicast-DNS thread with the querier's
// lock held: it only copies what it needs into a new entry and posts it to
// the dialog (WM_SERVICE_FOUND / WM_SERVICE_GONE), which owns and frees it.
// When a post fails the callback frees the entry and returns: nothing may
// unwind through the querier.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "mdns/core/ServiceLayer.h"

#define WM_SERVICE_FOUND 0x500
#define WM_SERVICE_GONE 0x501

class GatherwellPortMappingDialog : public CDialog {
 public:
  // One resolved service; a key entry (name and interface) for a service
  // that left.
  struct ServiceEntry {
    std::wstring name;
    uint32_t addressType = 0;
    uint8_t address[4] = {};
    uint16_t port = 0;  // network order
    uint32_t interfaceIndex = 0;
  };

  // The DNS-SD types of the type list, in its order.
  static const char* const kServiceTypes[6];

  GatherwellPortMappingDialog(CWnd* parent, int typeIndex);
  ~GatherwellPortMappingDialog() override;

  // Shows the services of the type at `typeIndex` (0 to 5; any other index
  // means 0). TRUE on OK, with the index and the chosen service's IPv4
  // address, first part in the highest byte.
  static BOOL Run(CWnd* parent, int* typeIndex, uint32_t* address);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Binary search of the sorted entries, by name without regard to case,
  // then by interface: the last comparison (0 when found) and the index at
  // which the entry stands or would stand.
  int FindService(const ServiceEntry& entry, size_t* index) const;
  void OnServiceFound(ServiceEntry* entry);
  void OnServiceGone(ServiceEntry* key);

  // The DNS-SD callback (multicast-DNS thread).
  static StatusCode BrowseCallback(void* context, void* object, StatusCode status, const ServiceEvent* event);

  int TypeIndex() const { return m_typeIndex; }
  uint32_t Address() const { return m_address; }
  const std::vector<ServiceEntry>& Services() const { return m_services; }

 private:
  void StartBrowsing();
  void StopBrowsing();
  void UpdateOK();

  int m_typeIndex;
  uint32_t m_address;
  ServiceBrowser* m_browser;
  std::vector<ServiceEntry> m_services;
  HWND m_list;
  HWND m_postTarget;  // read by the callback: set before browsing starts
};
