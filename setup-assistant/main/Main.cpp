// The Ventora Setup Assistant's entry point.
#include <windows.h>

#include "setup-assistant/app/VentoraAssistantApp.h"

CVentoraAssistantApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) { return AfxWinMain(instance, show); }
