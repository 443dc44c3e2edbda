#pragma once
// Windows' wireless provisioning object, which creates a wireless profile
// from an XML document (Windows XP SP2 and later).
#include <windows.h>
#include <ole2.h>
#include <netprov.h>

extern const CLSID kCLSID_WirelessProvisioning;
extern const IID kIID_IProvisioningProfileWireless;
