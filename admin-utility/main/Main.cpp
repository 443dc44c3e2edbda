// The Ventora Admin Utility's entry point.
#include <windows.h>

#include "admin-utility/app/AdminApp.h"

AdminApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) { return AfxWinMain(instance, show); }
