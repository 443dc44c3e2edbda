// Numeric address texts and the port of a socket address.
#include "basestation/net/SocketPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basestation/core/TextParsers.h"
#include "basestation/net/Sockets.h"

namespace {

// A colon among the first six characters can only belong to an IPv6 text
// ("fe80::", "[::1]"); a dotted IPv4 address reaches its first colon later.
bool LooksLikeIPv6(const char* text) {
  for (int i = 0; i < 6 && text[i] != '\0'; ++i)
    if (text[i] == ':') return true;
  return false;
}

#ifndef _WIN32
// The host build accepts the forms that Winsock's converter accepts:
// "a.b.c.d", "a.b.c.d:port", "addr", "addr%scope", "[addr]", "[addr%scope]:port".
bool ParsePortText(const char* text, uint16_t* port) {
  if (*text == '\0') return false;
  unsigned long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // The check runs after every digit, so a long run of digits fails as soon as it passes 65535
    // and the accumulator never grows further; "65535" passes and "65536" fails.
    if (value > 0xFFFF) return false;
  }
  *port = static_cast<uint16_t>(value);
  return true;
}

StatusCode ParseIPv4(const char* text, sockaddr_in* out) {
  char host[kHostEntryLimit];
  // The copy fits because ParseSockAddr rejects texts of kHostEntryLimit characters or more before
  // calling here. The copy is then cut at the colon so that inet_pton sees only the address part.
  std::strcpy(host, text);
  uint16_t port = 0;
  if (char* colon = std::strchr(host, ':')) {
    *colon = '\0';
    if (!ParsePortText(colon + 1, &port)) return EINVAL;
  }
  std::memset(out, 0, sizeof *out);
  // inet_pton for AF_INET takes only the four-part dotted decimal form, so "10.1" fails here with
  // EINVAL.
  if (inet_pton(AF_INET, host, &out->sin_addr) != 1) return EINVAL;
  out->sin_family = AF_INET;
  out->sin_port = htons(port);
  return kNoErr;
}

StatusCode ParseIPv6(const char* text, sockaddr_in6* out) {
  char host[kHostEntryLimit];
  std::strcpy(host, text);
  char* address = host;
  uint16_t port = 0;
  // Only the bracketed form may carry a port, because in a bare IPv6 text every colon belongs to
  // the address. After the closing bracket only ":port" or the end of the text may follow;
  // anything else is EINVAL.
  if (host[0] == '[') {
    char* close = std::strchr(host, ']');
    if (close == nullptr) return EINVAL;
    *close = '\0';
    address = host + 1;
    if (close[1] == ':') {
      if (!ParsePortText(close + 2, &port)) return EINVAL;
    } else if (close[1] != '\0') {
      return EINVAL;
    }
  }
  uint32_t scope = 0;
  // The scope follows '%' as a decimal number, so "fe80::1%4" gives scope 4. An empty or
  // non-numeric scope, such as "fe80::1%eth0", is rejected.
  if (char* percent = std::strchr(address, '%')) {
    *percent = '\0';
    char* end = nullptr;
    unsigned long value = std::strtoul(percent + 1, &end, 10);
    if (end == percent + 1 || *end != '\0' || value > 0xFFFFFFFFul) return EINVAL;
    scope = static_cast<uint32_t>(value);
  }
  std::memset(out, 0, sizeof *out);
  if (inet_pton(AF_INET6, address, &out->sin6_addr) != 1) return EINVAL;
  out->sin6_family = AF_INET6;
  out->sin6_port = htons(port);
  out->sin6_scope_id = scope;
  return kNoErr;
}
#endif

}  // namespace

StatusCode ParseSockAddr(const char* text, sockaddr* outAddress, int capacity, int* outLength) {
  if (text == nullptr || outAddress == nullptr) return kSocketBadArgErr;
  size_t length = std::strlen(text);
  if (length >= kHostEntryLimit) return kSizeErr;
  // The family is chosen from the text alone before any parsing, so an IPv4 text is never tried as
  // IPv6, and an IPv6 text is never tried as IPv4.
  const bool v6 = LooksLikeIPv6(text);
#ifdef _WIN32
  wchar_t wide[kHostEntryLimit];
  // Each byte is widened on its own, including the terminator at index length. That is enough for
  // numeric address texts, which are plain ASCII.
  for (size_t i = 0; i <= length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  INT size = capacity;
  if (WSAStringToAddressW(wide, v6 ? AF_INET6 : AF_INET, nullptr, outAddress, &size) != 0) {
    int err = WSAGetLastError();
    return err != 0 ? static_cast<StatusCode>(err) : kGenericErr;
  }
  if (outLength != nullptr) *outLength = size;
  return kNoErr;
#else
  sockaddr_storage parsed;
  StatusCode err;
  int size;
  if (v6) {
    err = ParseIPv6(text, reinterpret_cast<sockaddr_in6*>(&parsed));
    size = sizeof(sockaddr_in6);
  } else {
    err = ParseIPv4(text, reinterpret_cast<sockaddr_in*>(&parsed));
    size = sizeof(sockaddr_in);
  }
  if (err != kNoErr) return err;
  // The address is parsed into local storage first, so a caller buffer that is too small gets
  // EFAULT and is left untouched.
  if (capacity < size) return EFAULT;
  std::memcpy(outAddress, &parsed, static_cast<size_t>(size));
  if (outLength != nullptr) *outLength = size;
  return kNoErr;
#endif
}

StatusCode SockAddrToText(const sockaddr* address, int length, uint32_t options, char* out,
                          size_t outSize) {
  if (address == nullptr || out == nullptr || outSize == 0 || length <= 0) return kSocketBadArgErr;
  // Option 1 formats a copy whose port is 0, which the converter leaves out.
  sockaddr_storage copy;
  if (options & kSockAddrTextNoPort) {
    // At most 128 bytes of the caller's address are copied before the port is zeroed, so the
    // caller's own structure is never changed.
    size_t n = static_cast<size_t>(length) < 128 ? static_cast<size_t>(length) : 128;
    std::memset(&copy, 0, sizeof copy);
    std::memcpy(&copy, address, n);
    length = static_cast<int>(n);
    address = reinterpret_cast<const sockaddr*>(&copy);
    SockAddrSetPort(reinterpret_cast<sockaddr*>(&copy), 0);
  }
#ifdef _WIN32
  wchar_t wide[kSockAddrTextSize];
  DWORD size = kSockAddrTextSize;
  if (WSAAddressToStringW(const_cast<sockaddr*>(address), static_cast<DWORD>(length), nullptr, wide,
                          &size) != 0) {
    int err = WSAGetLastError();
    return err != 0 ? static_cast<StatusCode>(err) : kGenericErr;
  }
  size_t i = 0;
  // Each wide character is narrowed to its low byte. The output is cut to outSize - 1 characters
  // and is always terminated.
  for (; i + 1 < outSize && i < kSockAddrTextSize && wide[i] != 0; ++i)
    out[i] = static_cast<char>(wide[i] & 0xFF);
  out[i] = '\0';
  return kNoErr;
#else
  char host[INET6_ADDRSTRLEN];
  char text[kSockAddrTextSize];
  if (address->sa_family == AF_INET) {
    if (static_cast<size_t>(length) < sizeof(sockaddr_in)) return EFAULT;
    sockaddr_in in;
    std::memcpy(&in, address, sizeof in);
    inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
    // A port of 0 is left out of the text, which is how kSockAddrTextNoPort takes effect in this
    // build.
    if (in.sin_port != 0)
      std::snprintf(text, sizeof text, "%s:%u", host, static_cast<unsigned>(ntohs(in.sin_port)));
    else
      std::snprintf(text, sizeof text, "%s", host);
  } else if (address->sa_family == AF_INET6) {
    if (static_cast<size_t>(length) < sizeof(sockaddr_in6)) return EFAULT;
    sockaddr_in6 in6;
    std::memcpy(&in6, address, sizeof in6);
    inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
    char scoped[INET6_ADDRSTRLEN + 16];
    if (in6.sin6_scope_id != 0)
      std::snprintf(scoped, sizeof scoped, "%s%%%u", host, static_cast<unsigned>(in6.sin6_scope_id));
    else
      std::snprintf(scoped, sizeof scoped, "%s", host);
    // With a port, the text is bracketed so that the port's colon cannot be read as part of the
    // address, e.g. "[fe80::1%4]:8080". This is the form ParseIPv6 accepts back.
    if (in6.sin6_port != 0)
      std::snprintf(text, sizeof text, "[%s]:%u", scoped, static_cast<unsigned>(ntohs(in6.sin6_port)));
    else
      std::snprintf(text, sizeof text, "%s", scoped);
  } else {
    return EINVAL;
  }
  CopyTextBounded(out, text, outSize);
  return kNoErr;
#endif
}

int SockAddrGetPort(const sockaddr* address) {
  if (address == nullptr) return -1;
  uint16_t port;
  // The port is read with memcpy at its offset, so the address needs no particular alignment. Any
  // family other than IPv4 or IPv6 gives -1, which no real port can equal.
  if (address->sa_family == AF_INET)
    std::memcpy(&port, reinterpret_cast<const char*>(address) + offsetof(sockaddr_in, sin_port), sizeof port);
  else if (address->sa_family == AF_INET6)
    std::memcpy(&port, reinterpret_cast<const char*>(address) + offsetof(sockaddr_in6, sin6_port), sizeof port);
  else
    return -1;
  return ntohs(port);
}

void SockAddrSetPort(sockaddr* address, int port) {
  if (address == nullptr) return;
  // Only the low 16 bits of port are kept. An address of any other family is left unchanged.
  uint16_t value = htons(static_cast<uint16_t>(port));
  if (address->sa_family == AF_INET)
    std::memcpy(reinterpret_cast<char*>(address) + offsetof(sockaddr_in, sin_port), &value, sizeof value);
  else if (address->sa_family == AF_INET6)
    std::memcpy(reinterpret_cast<char*>(address) + offsetof(sockaddr_in6, sin6_port), &value, sizeof value);
}
