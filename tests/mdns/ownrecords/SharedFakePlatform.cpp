// The core tests' fake platform, compiled into this executable as well so
// that both drive the core through the same one.
#include "mdns/core/FakePlatform.cpp"
