#pragma once
// The platform's refresh of its addresses and host labels, at start and after
// every address or host-name change; run under the core's lock.
#include <windows.h>

#include <cstdint>

#include "mdns/core/InterfaceRecords.h"

// Enumerates the PC's addresses and refreshes the record list from them
// (an enumeration failure leaves the list as it was and is returned), then
// derives the host's labels and stores those that changed in the platform's
// copies and the core; a changed host label also renames the host
// (mDNS_SetFQDN). *labelChanged reports that change.
int32_t SetupHostName(mDNS* m, InterfaceRecord** list, HKEY serverParameters, uint32_t now,
                      DomainLabel* descriptionCopy, DomainLabel* labelCopy, bool* labelChanged);
