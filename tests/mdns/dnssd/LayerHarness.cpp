/*
 * Support code for the service-layer tests. LayerHarness installs a fake platform whose clock
 * starts at 1000000, starts the service layer, lines the core's time up with that clock and adds
 * eth0. RunUntil then moves the clock, and Inject delivers packets to the core. EventLog is the
 * callback context: it copies each event's fields into owned strings, so tests can inspect them
 * after the event's memory is gone. Teardown runs in reverse order and checks that every platform
 * lock was released.
 */
#include "LayerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

// A file that cannot be opened yields an empty vector rather than an error.
std::vector<uint8_t> LoadFixture(const std::string& name) {
  std::ifstream in(std::string(VENTORA_TEST_DATA_DIR) + "/mdns/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
// Turns a null pointer into "(null)" so that building a std::string never reads through null.
std::string Text(const char* s) { return s ? s : "(null)"; }
}  // namespace

StatusCode EventLog::Callback(void* context, void* object, StatusCode status, const ServiceEvent* event) {
  EventLog* log = static_cast<EventLog*>(context);
  EXPECT_EQ(status, 0);
  RecordedEvent r;
  r.object = object;
  r.code = event->code;
  // Records how deep the platform lock was held at the callback, or 0 when the log has no
  // platform.
  r.lockDepth = log->platform ? log->platform->lockDepth : 0;
  const ResolverResolvedEventData* res = nullptr;
  if (event->code == BrowserEvent_InstanceAdded || event->code == BrowserEvent_InstanceRemoved) {
    const BrowserInstanceEventData& b = event->data.browse;
    r.name = Text(b.instanceName);
    r.type = Text(b.serviceType);
    r.domain = Text(b.domain);
    r.interfaceName = Text(b.interfaceName);
    r.interfaceIndex = b.interfaceIndex;
    r.interfaceAddress = b.interfaceAddress;
  } else if (event->code == BrowserEvent_InstanceResolved) {
    res = event->data.resolved;
  } else if (event->code == ResolverEvent_Resolved) {
    res = &event->data.resolve;
  }
  // The hook runs before the texts are read, so that a release inside it
  // shows whether the event's texts outlive the object.
  if (log->hook) log->hook(object, event);
  if (res) {
    r.name = Text(res->instanceName);
    r.type = Text(res->serviceType);
    r.domain = Text(res->domain);
    r.interfaceName = Text(res->interfaceName);
    r.interfaceIndex = res->interfaceIndex;
    r.interfaceAddress = res->interfaceAddress;
    r.host = res->host;
    r.flattened = Text(res->flattenedText);
    // Copied by length, since the raw text need not end in a zero byte.
    r.raw.assign(static_cast<const char*>(res->rawText), res->rawTextLength);
    r.hostName = Text(res->hostName);
    r.answering = res->answering;
  }
  log->events.push_back(r);
  return 0;
}

std::vector<uint32_t> EventLog::Codes() const {
  std::vector<uint32_t> out;
  for (const RecordedEvent& e : events) out.push_back(e.code);
  return out;
}

LayerHarness::LayerHarness(uint32_t cacheEntries) {
  platform.clock = 1000000;
  log.platform = &platform;
  PlatformInstall(&platform);
  mDNS_RandomReseed();
  EXPECT_EQ(ServiceLayer_Initialize(0, cacheEntries), kDNSStatusNoError);
  m = gServiceLayer.core;
  if (!m) return;
  // Core time equal to the raw clock keeps the schedules readable.
  m->timenow_adjust = 0;
  m->timenow_last = 0;
  RebaseSchedule(m, platform.clock);
  // Makes the core treat port 5353 as its own.
  m->PortIs5353Free = true;
  eth0.InterfaceID = reinterpret_cast<mDNSInterfaceID>(&eth0);
  eth0.ip = IPv4(10, 77, 0, 1);
  eth0.mask = IPv4(255, 255, 255, 0);
  std::strcpy(eth0.ifname, "eth0");
  eth0.McastTxRx = true;
  EXPECT_EQ(mDNS_AddInterface(m, &eth0, 0), kDNSStatusNoError);
}

LayerHarness::~LayerHarness() {
  // Cleared first, so callbacks raised during teardown do not run test code that may already be
  // gone.
  log.hook = nullptr;
  if (m) mDNS_RemoveInterface(m, &eth0);
  ServiceLayer_Finalize();
  EXPECT_EQ(platform.lockDepth, 0);
  PlatformInstall(nullptr);
}

// Runs the core, then jumps the clock to its next event until that event lies past target. If the
// core reports an event due now or earlier, the clock moves 1 ms; for example, a clock of 1000 and
// a next time of 1000 give 1001, so the loop always makes progress. The guard bounds the steps,
// and the clock finally lands exactly on target for one last run.
void LayerHarness::RunUntil(int32_t target) {
  for (int guard = 0; guard < 1000000; guard++) {
    int32_t next = mDNS_Execute(m);
    if (TimeBefore(target, next)) break;
    if (!TimeBefore(platform.clock, next)) next = TimeAdd(platform.clock, 1);
    if (TimeBefore(target, next)) break;
    platform.clock = next;
  }
  platform.clock = target;
  mDNS_Execute(m);
}

void LayerHarness::Inject(const std::vector<uint8_t>& wire) { Inject(wire, IPv4(10, 77, 0, 2)); }

void LayerHarness::Inject(const std::vector<uint8_t>& wire, const CoreAddress& peer) {
  static const CoreAddress group = IPv4(224, 0, 0, 251);
  auto msg = std::make_unique<DNSMessage>();
  std::memset(msg.get(), 0, sizeof(DNSMessage));
  // A longer packet is cut to the message size, and the rest of the zeroed buffer stays zero.
  size_t len = wire.size() > sizeof(DNSMessage) ? sizeof(DNSMessage) : wire.size();
  std::memcpy(msg.get(), wire.data(), len);
  const uint8_t* end = reinterpret_cast<const uint8_t*>(msg.get()) + len;
  mDNSCoreReceive(m, msg.get(), end, &peer, 5353, &group, 5353, eth0.InterfaceID);
  mDNS_Execute(m);
}
