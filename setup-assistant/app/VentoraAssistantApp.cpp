#include "setup-assistant/app/VentoraAssistantApp.h"

CVentoraAssistantApp::CVentoraAssistantApp() : CWinApp(L"Ventora Setup Assistant") {}

BOOL CVentoraAssistantApp::InitInstance() { return FALSE; }

int CVentoraAssistantApp::ExitInstance() { return CWinApp::ExitInstance(); }
