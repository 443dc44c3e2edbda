#pragma once
// Numeric address texts and the record's socket-address storage (Windows
// layout: 16-byte IPv4 of family 2, 28-byte IPv6 of family 23). Portable, so
// that the record builds and is tested the same way on every platform; the
// socket layer keeps its own conversions for live sockets.
#include <cstddef>
#include <cstdint>
#include <string>

// Reads "a.b.c.d", "a.b.c.d:port", "v6", "v6%scope" or "[v6]:port" /
// "[v6%scope]:port" into a socket address. As with the socket layer, a text
// with ":" among its first six characters is read as IPv6, any other as IPv4.
// storage must hold 28 bytes; *outLength is 16 or 28. False for anything
// that is not a numeric address.
bool ParseNumericAddress(const std::string& text, uint8_t* storage, size_t* outLength);

// Formats a stored socket address: "a.b.c.d[:port]" or "v6[%scope]" and, with
// a port, "[v6[%scope]]:port". False for an unknown family.
bool FormatStoredSockAddr(const uint8_t* storage, bool withPort, std::string* out);

uint16_t StoredSockAddrFamily(const uint8_t* storage);
uint16_t StoredSockAddrPort(const uint8_t* storage);
void SetStoredSockAddrPort(uint8_t* storage, uint16_t port);
