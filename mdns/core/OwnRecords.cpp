// The core's own records. Neither program publishes any, so the lists they
// would live in stay empty; what the schedule needs from them is kept here:
// the response schedule is never due, no deregistration waits for a goodbye
// and no new local record waits to be given to local questions.
#include "mdns/core/Core.h"

void SendResponses(mDNS* m) { m->NextScheduledResponse = FarFuture(m); }

void DiscardDeregistrations(mDNS*) {}

bool NewLocalRecordsPending(mDNS*) { return false; }
