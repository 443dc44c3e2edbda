// The core tests' fake platform, compiled into this executable so that the
// detector runs over the same client layer and core as the programs.
#include "mdns/core/FakePlatform.cpp"
