#include "mdns/win32/HostSetup.h"

#include <vector>

#include "mdns/core/Core.h"
#include "mdns/win32/HostIdentity.h"
#include "mdns/win32/InterfaceEnumeration.h"

int32_t SetupHostName(mDNS* m, InterfaceRecord** list, HKEY serverParameters, uint32_t now,
                      DomainLabel* descriptionCopy, DomainLabel* labelCopy, bool* labelChanged) {
  std::vector<InterfaceAddressEntry> entries;
  const int32_t status = GetInterfaceList(&entries);
  InterfaceSelection selection;
  if (status == 0) {
    selection = SelectInterfaceEntries(entries);
    // A record that cannot be made is missed until the next change.
    (void)RefreshInterfaceRecords(m, list, selection, now);
  }
  // The labels are derived even without an enumeration: only the MAC text,
  // the last resort, needs it.
  const bool changed = StoreHostLabels(m, descriptionCopy, labelCopy, ReadHostLabels(serverParameters, selection.hardware));
  // A new label renames the host everywhere it is announced. That
  // re-registers records, whose times come from the core's clock: the core's
  // own lock sets it (the platform lock alone leaves it at zero, and the new
  // records would be scheduled against a clock of zero).
  if (changed) {
    mDNS_Lock(m);
    mDNS_SetFQDN(m);
    mDNS_Unlock(m);
  }
  if (labelChanged) *labelChanged = changed;
  return status;
}
