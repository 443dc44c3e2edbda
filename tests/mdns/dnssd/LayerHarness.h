#pragma once
// The client layer over the fake platform: the layer's own core, one fake
// interface, captured events with their texts copied out.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mdns/core/FakePlatform.h"
#include "mdns/core/ServiceLayer.h"

std::vector<uint8_t> LoadFixture(const std::string& name);

struct RecordedEvent {
  void* object = nullptr;
  uint32_t code = 0;
  int lockDepth = 0;
  std::string name, type, domain, interfaceName, flattened, raw, hostName;
  uint32_t interfaceIndex = 0;
  ServiceAddress interfaceAddress{};
  ServiceAddress host{};
  uint32_t answering = 0;
};

// Collects events; a test may hook each one to call back into the layer.
struct EventLog {
  FakePlatform* platform = nullptr;
  std::vector<RecordedEvent> events;
  std::function<void(void* object, const ServiceEvent* event)> hook;
  static StatusCode Callback(void* context, void* object, StatusCode status, const ServiceEvent* event);
  std::vector<uint32_t> Codes() const;
};

class LayerHarness {
 public:
  CoreLockWatch lockWatch;  // first, so that it checks after the layer closed
  FakePlatform platform;
  NetworkInterfaceInfo eth0{};
  mDNS* m = nullptr;
  EventLog log;

  explicit LayerHarness(uint32_t cacheEntries = 512);
  ~LayerHarness();
  void RunUntil(int32_t target);
  void Advance(int32_t ms) { RunUntil(TimeAdd(platform.clock, ms)); }
  // From the station (10.77.0.2) unless another sender is named.
  void Inject(const std::vector<uint8_t>& wire);
  void Inject(const std::vector<uint8_t>& wire, const CoreAddress& from);
};
