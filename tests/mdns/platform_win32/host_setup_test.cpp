// The platform's refresh from the running system: addresses into records,
// names into the core's labels.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <memory>
#include <string>

#include "mdns/win32/HostSetup.h"
#include "mdns/win32/HostIdentity.h"

namespace {

// The first refresh reports a change and fills the list. The second refresh, after every record
// has been marked absent, finds the same interfaces again. It returns them all to
// kInterfacePresent with the same count and reports no change.
TEST(HostSetup, RecordsAndLabelsFromTheSystemAndNothingNewTheSecondTime) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  std::unique_ptr<mDNS> m(new mDNS());
  InterfaceRecord* list = nullptr;
  DomainLabel description{}, label{};
  bool changed = false;
  const uint32_t now = 1700000000;

  ASSERT_EQ(0, SetupHostName(m.get(), &list, nullptr, now, &description, &label, &changed));
  EXPECT_TRUE(changed);
  ASSERT_NE(nullptr, list);
  size_t count = 0;
  bool ipv4 = false;
  for (InterfaceRecord* r = list; r; r = r->next, ++count) {
    // New records start without multicast: those that take it up show the
    // change.
    EXPECT_EQ(r->ifinfo.McastTxRx ? kInterfacePresentChanged : kInterfacePresent, r->state);
    EXPECT_EQ(r->ifinfo.ip.type, r->ifinfo.mask.type);
    ipv4 |= r->family == kFamilyIPv4;
  }
  EXPECT_TRUE(ipv4);

  const std::string host = ReadHostName();
  DomainLabel expected;
  TextToHostLabel(host.c_str(), &expected);
  // With no comment to read, the core's host label is the host name made into a label, and the
  // label output matches it.
  EXPECT_TRUE(LabelsEqual(&expected, &m->HostLabel)) << host;
  EXPECT_TRUE(LabelsEqual(&label, &m->HostLabel));
  // The host's name follows its label.
  DomainName fqdn;
  fqdn.c[0] = 0;
  ASSERT_TRUE(AppendLabel(&fqdn, &m->HostLabel));
  ASSERT_TRUE(AppendLabelText(&fqdn, "local"));
  EXPECT_TRUE(NamesEqual(&fqdn, &m->MulticastHostname));

  // Marking the records absent is what lets the refresh tell which interfaces are still there.
  MarkInterfacesAbsent(list, now + 5);
  ASSERT_EQ(0, SetupHostName(m.get(), &list, nullptr, now + 5, &description, &label, &changed));
  EXPECT_FALSE(changed);
  size_t again = 0;
  for (InterfaceRecord* r = list; r; r = r->next, ++again) EXPECT_EQ(kInterfacePresent, r->state);
  EXPECT_EQ(count, again);

  MarkInterfacesAbsent(list, now + 5);
  // Marking first and then clearing removes every record, so the list ends up null.
  ClearInterfaceList(m.get(), &list, now + 5, true, nullptr);
  EXPECT_EQ(nullptr, list);
  WSACleanup();
}

}  // namespace
