// Address enumeration over IP Helper and Winsock.
#include "mdns/win32/InterfaceEnumeration.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Signature of GetAdaptersAddresses, which is found at run time through GetProcAddress rather than
// linked.
typedef ULONG(WINAPI* GetAdaptersAddressesProc)(ULONG family, ULONG flags, PVOID reserved,
                                                PIP_ADAPTER_ADDRESSES addresses, PULONG size);

// Module state shared by GetInterfaceList, GetInterfaceListByAdapters and
// UnloadInterfaceEnumeration. gLookedUp limits the LoadLibrary attempt to once per load and unload
// cycle.
HMODULE gIPHelper = nullptr;
GetAdaptersAddressesProc gGetAdaptersAddresses = nullptr;
bool gLookedUp = false;

// Anycast, multicast and DNS-server lists are not wanted; prefixes are.
const ULONG kAdapterFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                            GAA_FLAG_INCLUDE_PREFIX | GAA_FLAG_SKIP_FRIENDLY_NAME;
// Bounds every grow-and-retry loop, so a required size that keeps changing cannot loop forever.
const int kMaxTries = 100;
const DWORD kTunnelType = 131;
const DWORD kEthernetType = 6;
const DWORD kLoopbackType = 24;
const size_t kInterfaceInfoStep = 1216;  // 16 INTERFACE_INFO records
// Starting size of the adapter buffer; it is replaced by the size the system asks for whenever it
// is too small.
const ULONG kAdapterBufferStart = 16 * 1024;

// Lets unique_ptr release malloc'd buffers with free.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Copies only the address bytes. An IPv4 address fills the first 4 bytes and the rest stay zero
// from a{}. A null pointer or any other family returns false with *out untouched.
bool ToCoreAddress(const sockaddr* sa, CoreAddress* out) {
  if (!sa) return false;
  CoreAddress a{};
  if (sa->sa_family == AF_INET) {
    a.type = kCoreAddrType_IPv4;
    std::memcpy(a.ip, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, 4);
  } else if (sa->sa_family == AF_INET6) {
    a.type = kCoreAddrType_IPv6;
    std::memcpy(a.ip, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, 16);
  } else {
    return false;
  }
  *out = a;
  return true;
}

// Null or empty text gives an empty string, and a failed conversion gives "?". The -1 length
// includes the terminator, which resize removes: L"Eth" measures 4 and ends as 3 bytes.
std::string ToUTF8(const wchar_t* text) {
  if (!text || !*text) return std::string();
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return "?";
  std::string out(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], length, nullptr, nullptr) != length) return "?";
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

// The IPv4 address table. Reading it costs a round trip to the system (two
// under Wine, whose calls are slow), and with IPv4 prefixes reported it is
// seldom needed: it is read on the first look-up, at most once per
// enumeration.
class AddressTable {
 public:
  // Only IPv4 addresses are looked up. The table is read on the first call and then scanned
  // linearly, comparing dwAddr's bytes with the address bytes.
  const MIB_IPADDRROW* Find(const CoreAddress& address) {
    if (address.type != kCoreAddrType_IPv4) return nullptr;
    if (!read_) Read();
    // After a failed read, read_ is true and table_ is null, so this object never retries.
    if (!table_) return nullptr;
    for (DWORD i = 0; i < table_->dwNumEntries; ++i) {
      const MIB_IPADDRROW& row = table_->table[i];
      if (std::memcmp(&row.dwAddr, address.ip, 4) == 0) return &row;
    }
    return nullptr;
  }

 private:
  // The first call passes a null table and size 0, so it reports the needed size. The buffer is
  // then sized to that and the call retried. Any other error, a size of zero, an allocation
  // failure or running out of tries ends with no table.
  void Read() {
    read_ = true;
    ULONG size = 0;
    for (int tries = 0; tries < kMaxTries; ++tries) {
      DWORD err = GetIpAddrTable(table_.get(), &size, FALSE);
      if (err == NO_ERROR) return;
      if (err != ERROR_INSUFFICIENT_BUFFER || size == 0) break;
      table_.reset(static_cast<MIB_IPADDRTABLE*>(std::malloc(size)));
      if (!table_) break;
    }
    table_.reset();
  }

  bool read_ = false;
  std::unique_ptr<MIB_IPADDRTABLE, FreeDeleter> table_;
};

// Length is the size of the adapter record the system filled, so a field is usable only if the
// record reaches its end. For example, a DWORD at offset 100 needs Length of at least 104.
template <class Field>
bool AdapterHas(const IP_ADAPTER_ADDRESSES* a, size_t offset) {
  return a->Length >= offset + sizeof(Field);
}

// The IPv6 index of an adapter. Wine leaves Ipv6IfIndex 0 even for adapters
// with IPv6 addresses; there the scope of a link-local address names the
// interface, and failing that IfIndex, which Wine shares between families.
DWORD IPv6Index(const IP_ADAPTER_ADDRESSES* a, bool hasIPv6Fields) {
  if (hasIPv6Fields && a->Ipv6IfIndex) return a->Ipv6IfIndex;
  bool anyIPv6 = false;
  for (const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
    const sockaddr* sa = u->Address.lpSockaddr;
    if (!sa || sa->sa_family != AF_INET6) continue;
    anyIPv6 = true;
    const sockaddr_in6* sa6 = reinterpret_cast<const sockaddr_in6*>(sa);
    CoreAddress address{};
    if (ToCoreAddress(sa, &address) && IsLinkLocalAddress(address) && sa6->sin6_scope_id)
      return sa6->sin6_scope_id;
  }
  // When the adapter has IPv6 addresses but no scoped link-local one, IfIndex is used. When it has
  // no IPv6 address, the result is 0.
  return anyIPv6 ? a->IfIndex : 0;
}

// Builds into a local vector and swaps only at the end, so a failure leaves *out as it was. A
// prefix longer than its family's width, or a mask that cannot be made, aborts the whole
// enumeration.
int32_t EntriesFromAdapters(const IP_ADAPTER_ADDRESSES* first, std::vector<InterfaceAddressEntry>* out) {
  AddressTable table;
  std::vector<InterfaceAddressEntry> entries;
  for (const IP_ADAPTER_ADDRESSES* a = first; a; a = a->Next) {
    const bool hasIPv6Fields = AdapterHas<DWORD>(a, offsetof(IP_ADAPTER_ADDRESSES, Ipv6IfIndex));
    const bool hasPrefixes = AdapterHas<PIP_ADAPTER_PREFIX>(a, offsetof(IP_ADAPTER_ADDRESSES, FirstPrefix));
    // Index 1 is the IPv6 loopback pseudo-interface of older systems.
    if (hasIPv6Fields && a->Ipv6IfIndex == 1) continue;
    // Tunnel adapters contribute neither a link entry nor addresses.
    if (a->IfType == kTunnelType) continue;

    const std::string name = a->AdapterName ? a->AdapterName : "";
    const std::string friendly = ToUTF8(a->FriendlyName);
    // The link entry goes in before the adapter's address entries. It carries the 6-byte MAC under
    // kLinkEntryName rather than the adapter name.
    if (a->IfType == kEthernetType && a->PhysicalAddressLength == 6) {
      InterfaceAddressEntry link;
      link.name = kLinkEntryName;
      link.family = kFamilyLink;
      std::memcpy(link.hardware, a->PhysicalAddress, 6);
      link.friendly = friendly;
      link.ipv4Index = a->IfIndex;
      link.index = a->IfIndex;
      entries.push_back(link);
    }

    std::vector<AdapterPrefix> prefixes;
    if (hasPrefixes) {
      for (const IP_ADAPTER_PREFIX* p = a->FirstPrefix; p; p = p->Next) {
        AdapterPrefix prefix;
        if (!ToCoreAddress(p->Address.lpSockaddr, &prefix.address)) continue;
        const uint32_t width = prefix.address.type == kCoreAddrType_IPv4 ? 32 : 128;
        // For example, an IPv4 prefix of 33 or an IPv6 prefix of 129 fails the whole call.
        if (p->PrefixLength > width) return ERROR_INVALID_DATA;
        prefix.length = p->PrefixLength;
        prefixes.push_back(prefix);
      }
    }

    const DWORD ipv6Index = IPv6Index(a, hasIPv6Fields);
    const bool loopback = a->IfType == kLoopbackType;
    for (const IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
      InterfaceAddressEntry e;
      if (!ToCoreAddress(u->Address.lpSockaddr, &e.address)) continue;
      // IPv6 addresses are dropped when no IPv6 index could be found.
      if (e.address.type == kCoreAddrType_IPv6 && !ipv6Index) continue;
      e.family = e.address.type == kCoreAddrType_IPv4 ? kFamilyIPv4 : kFamilyIPv6;
      e.name = name;
      e.friendly = friendly;
      if (a->OperStatus == IfOperStatusUp) e.flags |= kInterfaceFlagUp;
      if (loopback) e.flags |= kInterfaceFlagLoopback;
      if (!(a->Flags & IP_ADAPTER_NO_MULTICAST)) e.flags |= kInterfaceFlagMulticast;
      e.ipv4Index = a->IfIndex;
      // index prefers the IPv6 index even for IPv4 entries; ipv4Index always keeps IfIndex.
      e.index = ipv6Index ? ipv6Index : a->IfIndex;

      const int chosen = ChooseAdapterPrefix(prefixes, e.address);
      // A negative choice means no prefix matched, and the length 0 sends the entry to the table
      // look-up below.
      const uint32_t length = chosen >= 0 ? prefixes[static_cast<size_t>(chosen)].length : 0;
      CoreAddress tableMask{};
      const CoreAddress* tableMaskPtr = nullptr;
      // Only an IPv4 address without a prefix takes its mask from the table.
      const MIB_IPADDRROW* row = length == 0 && !loopback ? table.Find(e.address) : nullptr;
      if (row) {
        tableMask.type = kCoreAddrType_IPv4;
        std::memcpy(tableMask.ip, &row->dwMask, 4);
        tableMaskPtr = &tableMask;
      }
      // MaskFromPrefixLength receives the loopback flag and the table mask when one was found.
      if (!MaskFromPrefixLength(e.address, length, loopback, tableMaskPtr, &e.mask)) return ERROR_INVALID_DATA;
      entries.push_back(e);
    }
  }
  out->swap(entries);
  return 0;
}

}  // namespace

// Reached directly or through GetInterfaceList. Without the pointer, the export is sought in an
// already loaded iphlpapi.dll, and ERROR_PROC_NOT_FOUND is returned when it is not there.
int32_t GetInterfaceListByAdapters(std::vector<InterfaceAddressEntry>* entries) {
  if (!gGetAdaptersAddresses) {
    HMODULE module = GetModuleHandleW(L"iphlpapi.dll");
    if (module)
      gGetAdaptersAddresses =
          reinterpret_cast<GetAdaptersAddressesProc>(reinterpret_cast<void*>(GetProcAddress(module, "GetAdaptersAddresses")));
    if (!gGetAdaptersAddresses) return ERROR_PROC_NOT_FOUND;
  }
  // Asking for the size first would enumerate twice, and each enumeration is
  // slow (milliseconds under Wine): start with room for a typical PC and
  // grow only when that is too small.
  ULONG size = kAdapterBufferStart;
  std::unique_ptr<IP_ADAPTER_ADDRESSES, FreeDeleter> buffer(static_cast<IP_ADAPTER_ADDRESSES*>(std::malloc(size)));
  // A failed first allocation passes a null buffer with size 0, so the first call only reports the
  // needed size.
  if (!buffer) size = 0;
  ULONG err = ERROR_BUFFER_OVERFLOW;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    err = gGetAdaptersAddresses(AF_UNSPEC, kAdapterFlags, nullptr, buffer.get(), &size);
    if (err != ERROR_BUFFER_OVERFLOW) break;
    // size ? size : 1 keeps a zero-byte request away from malloc.
    buffer.reset(static_cast<IP_ADAPTER_ADDRESSES*>(std::malloc(size ? size : 1)));
    if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  }
  // If every try overflowed, ERROR_BUFFER_OVERFLOW is returned.
  if (err != NO_ERROR) return static_cast<int32_t>(err);
  return EntriesFromAdapters(buffer.get(), entries);
}

// The buffer grows by kInterfaceInfoStep on each WSAEFAULT or WSAENOBUFS, through 1216, 2432 bytes
// and so on. Any other error stops the loop. The socket is closed before parsing because only the
// buffer is needed after the call.
int32_t GetInterfaceListByIoctl(std::vector<InterfaceAddressEntry>* entries) {
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  std::unique_ptr<char[]> buffer;
  size_t size = 0;
  DWORD bytes = 0;
  int32_t err = WSAEFAULT;
  for (int tries = 0; tries < kMaxTries; ++tries) {
    size += kInterfaceInfoStep;
    buffer.reset(new (std::nothrow) char[size]);
    if (!buffer) {
      err = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
    bytes = 0;
    if (WSAIoctl(s, SIO_GET_INTERFACE_LIST, nullptr, 0, buffer.get(), static_cast<DWORD>(size), &bytes, nullptr,
                 nullptr) == 0) {
      err = 0;
      break;
    }
    err = WSAGetLastError();
    if (err != WSAEFAULT && err != WSAENOBUFS) break;
  }
  closesocket(s);
  if (err) return err;

  AddressTable table;
  std::vector<InterfaceAddressEntry> found;
  const INTERFACE_INFO* info = reinterpret_cast<const INTERFACE_INFO*>(buffer.get());
  // Only whole INTERFACE_INFO records in the returned bytes are read.
  const size_t count = bytes / sizeof(INTERFACE_INFO);
  for (size_t i = 0; i < count; ++i) {
    InterfaceAddressEntry e;
    if (!ToCoreAddress(&info[i].iiAddress.Address, &e.address) || e.address.type != kCoreAddrType_IPv4) continue;
    e.family = kFamilyIPv4;
    e.mask.type = kCoreAddrType_IPv4;
    std::memcpy(e.mask.ip, &info[i].iiNetmask.AddressIn.sin_addr, 4);
    // iiFlags is masked down to the four kInterfaceFlag bits; the netmask comes straight from the
    // list, not the table.
    e.flags = info[i].iiFlags & (kInterfaceFlagUp | kInterfaceFlagLoopback | kInterfaceFlagPointToPoint |
                                 kInterfaceFlagMulticast);
    const MIB_IPADDRROW* row = table.Find(e.address);
    // The index comes from the table row when the address is found there, else from the record's
    // 1-based position: the third record without a row gets 3. The name is that index as decimal
    // text.
    e.index = e.ipv4Index = row ? row->dwIndex : static_cast<uint32_t>(i + 1);
    char name[16];
    std::snprintf(name, sizeof name, "%u", e.index);
    e.name = name;
    found.push_back(e);
  }
  entries->swap(found);
  return 0;
}

// LoadLibrary is tried once until UnloadInterfaceEnumeration. If the export is missing, the
// library is freed and every call uses the Winsock list.
int32_t GetInterfaceList(std::vector<InterfaceAddressEntry>* entries) {
  if (!gLookedUp) {
    gLookedUp = true;
    gIPHelper = LoadLibraryW(L"Iphlpapi");
    if (gIPHelper)
      gGetAdaptersAddresses =
          reinterpret_cast<GetAdaptersAddressesProc>(reinterpret_cast<void*>(GetProcAddress(gIPHelper, "GetAdaptersAddresses")));
    if (gIPHelper && !gGetAdaptersAddresses) {
      FreeLibrary(gIPHelper);
      gIPHelper = nullptr;
    }
  }
  return gGetAdaptersAddresses ? GetInterfaceListByAdapters(entries) : GetInterfaceListByIoctl(entries);
}

// Also clears gLookedUp, so the next GetInterfaceList loads IP Helper again.
void UnloadInterfaceEnumeration() {
  if (gIPHelper) FreeLibrary(gIPHelper);
  gIPHelper = nullptr;
  gGetAdaptersAddresses = nullptr;
  gLookedUp = false;
}
