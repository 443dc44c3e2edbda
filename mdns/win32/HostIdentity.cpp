// Host names and the Windows version, read from the system.
#include "mdns/win32/HostIdentity.h"

#include <winsock2.h>

#include <vector>

namespace {

// Converts exactly length UTF-16 units to UTF-8 in two calls: the first only measures, and the
// second fills a string of that exact size. Because length comes without a terminator, none is
// copied into the result. Null text, a length of zero or less, or a failed measurement gives an
// empty string.
std::string WideToUTF8(const wchar_t* text, int length) {
  if (!text || length <= 0) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
  return out;
}

// lstrlenW supplies the length up to the first NUL, so the result never carries a terminator.
std::string WideToUTF8(const wchar_t* text) { return text ? WideToUTF8(text, lstrlenW(text)) : std::string(); }

// A REG_SZ value as text, ended at its first NUL whether or not it was
// stored with one.
bool ReadRegistryText(HKEY key, const wchar_t* value, std::wstring* out) {
  DWORD type = 0, size = 0;
  // The first query asks only for the type and the byte size. Any type but REG_SZ is refused
  // before a buffer is made.
  if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  // One element beyond size / 2 leaves room for a terminator even when the value was stored
  // without one. For example, 10 bytes give 6 elements, and an odd byte count rounds down.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = size;
  // A second read reporting more bytes than the first is refused, so got / 2 below is at most size
  // / 2, the vector's last index.
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS ||
      type != REG_SZ || got > size)
    return false;
  // assign stops at the first NUL, so text stored with an inner NUL is cut there.
  text[got / sizeof(wchar_t)] = L'\0';
  out->assign(text.data());
  return true;
}

}  // namespace

std::string ReadServerComment(HKEY serverParameters) {
  std::wstring text;
  // A null key skips the registry, giving an empty comment.
  if (!serverParameters || !ReadRegistryText(serverParameters, L"srvcomment", &text)) return std::string();
  return WideToUTF8(text.c_str());
}

std::string ReadHostName() {
  char name[256];
  if (gethostname(name, sizeof name) != 0) return std::string();
  // gethostname is given the whole array, so the last byte is forced to NUL; the -1 lengths below
  // then always find an end.
  name[sizeof name - 1] = 0;
  // The name is widened from the ANSI code page and then re-encoded as UTF-8. The -1 length counts
  // the terminator, which the later lstrlenW drops.
  int length = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (length <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, &wide[0], length);
  return WideToUTF8(wide.c_str());
}

HostLabels ReadHostLabels(HKEY serverParameters, const uint8_t hardware[6]) {
  const std::string comment = ReadServerComment(serverParameters);
  const std::string host = ReadHostName();
  // Either text may be empty; DeriveHostLabels receives both as C strings, along with the MAC
  // bytes.
  return DeriveHostLabels(comment.c_str(), host.c_str(), hardware);
}

WindowsVersionFacts ReadWindowsVersionFacts() {
  WindowsVersionFacts facts;
  OSVERSIONINFOEXW ex;
  ZeroMemory(&ex, sizeof ex);
  ex.dwOSVersionInfoSize = sizeof ex;
  // The extended structure is tried first. If it fails, the basic size is retried, and extended,
  // productType and suiteMask keep their defaults.
  if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) {
    facts.extended = true;
    facts.productType = ex.wProductType;
    facts.suiteMask = ex.wSuiteMask;
  } else {
    ZeroMemory(&ex, sizeof ex);
    ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    // When both calls fail, facts is returned with known unset.
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) return facts;
  }
  facts.known = true;
  facts.platformId = ex.dwPlatformId;
  facts.major = ex.dwMajorVersion;
  facts.minor = ex.dwMinorVersion;
  // Windows 9x keeps the version in the build number's upper half.
  facts.build = ex.dwPlatformId == VER_PLATFORM_WIN32_NT ? ex.dwBuildNumber : (ex.dwBuildNumber & 0xFFFF);
  // The service-pack array is forced to end in NUL before it is converted.
  ex.szCSDVersion[sizeof ex.szCSDVersion / sizeof ex.szCSDVersion[0] - 1] = 0;
  facts.servicePack = WideToUTF8(ex.szCSDVersion);

  if (ex.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    HKEY key;
    // ProductOptions is read only when the extended record failed, because productType already
    // came from that record otherwise.
    if (!facts.extended &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                      &key) == ERROR_SUCCESS) {
      std::wstring type;
      if (ReadRegistryText(key, L"ProductType", &type)) facts.productOptions = WideToUTF8(type.c_str());
      RegCloseKey(key);
    }
    // Only for major version 4; the key's presence alone sets the flag, and none of its values are
    // read.
    if (facts.major == 4 &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009", 0,
                      KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      facts.hotfixQ246009 = true;
      RegCloseKey(key);
    }
  }
  return facts;
}

// The facts are read afresh on each call.
void BuildWindowsVersionText(char* buffer, size_t size) { WindowsVersionText(ReadWindowsVersionFacts(), buffer, size); }
