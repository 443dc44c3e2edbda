#pragma once
// Windows Firewall access for both programs: is the firewall on, does it
// allow exceptions, is a port globally open, and open one, so that multicast
// DNS (UDP 5353) can reach us.
//
// FirewallInitialize and FirewallCleanup bracket every use, on one thread (the
// COM initialisation they make belongs to it). Results are 0, one of the
// library's codes, or a failing COM result passed through unchanged.
#include <windows.h>
#include <ole2.h>
#include <netfw.h>

#include <cstdint>

#include "common/StatusCode.h"

// MinGW's netfw.h declares the firewall classes without their identifiers.
extern const CLSID CLSID_NetFwMgr;
extern const CLSID CLSID_NetFwOpenPort;

// Starts COM on this thread (apartment-threaded) and hands out the current
// firewall profile, one reference for the caller. kAlreadyInitializedErr when
// a previous call was not yet cleaned up.
StatusCode FirewallInitialize(INetFwProfile** outProfile);

// Releases the profile (when there is one) and undoes FirewallInitialize's
// COM initialisation.
void FirewallCleanup(INetFwProfile* profile);

// Either out may be null; only the properties asked for are read.
StatusCode FirewallIsOn(INetFwProfile* profile, uint8_t* outIsOn, uint8_t* outExceptionsAllowed);

// A port missing from the globally open ports is not enabled (status 0).
StatusCode FirewallIsPortEnabled(INetFwProfile* profile, LONG port, NET_FW_IP_PROTOCOL protocol,
                                 uint8_t* outEnabled);

// Adds a globally open port unless it is already open and enabled.
StatusCode FirewallAddPort(INetFwProfile* profile, LONG port, NET_FW_IP_PROTOCOL protocol,
                           const wchar_t* name);

// How the helpers create the firewall manager and open-port objects.
// CoCreateInstance (in process) unless a test substitutes its own; null
// restores it.
typedef HRESULT (*FirewallObjectFactory)(REFCLSID clsid, REFIID iid, void** out);
void FirewallSetObjectFactory(FirewallObjectFactory factory);
