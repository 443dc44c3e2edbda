// The Ventora Setup Assistant's entry point.
#include <windows.h>

#include "setup-assistant/app/VentoraAssistantApp.h"

namespace {
// Made before the application object: a second copy must know at once that
// the first one runs.
struct InstanceMutex {
  InstanceMutex() { CreateInstanceMutex(); }
} gInstanceMutex;
}  // namespace

CVentoraAssistantApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) { return AfxWinMain(instance, show); }
