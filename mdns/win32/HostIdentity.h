#pragma once
// What the PC says about itself for the host's names and HINFO record.
#include <windows.h>

#include <cstddef>
#include <string>

#include "mdns/core/PlatformRules.h"

// The "srvcomment" value under the given key (the file server's parameters),
// in UTF-8; empty when the key is 0 or the value is missing.
std::string ReadServerComment(HKEY serverParameters);

// The host name from gethostname, in UTF-8; empty when it cannot be read.
// Winsock must be started.
std::string ReadHostName();

// The host's labels from the server comment, the host name and the first
// Ethernet MAC address.
HostLabels ReadHostLabels(HKEY serverParameters, const uint8_t hardware[6]);

// The version record (extended first, else basic) and the registry facts
// the text depends on.
WindowsVersionFacts ReadWindowsVersionFacts();

// The HINFO record's first text ("Windows Unknown" when the version cannot
// be read), terminated, at most size - 1 bytes.
void BuildWindowsVersionText(char* buffer, size_t size);
