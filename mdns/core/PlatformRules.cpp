// Interface selection, host labels, the Windows version text and interface
// timing: the platform layer's rules, kept free of the operating system.
#include "mdns/core/PlatformRules.h"

#include <cstdio>
#include <cstring>

const char kLinkEntryName[] = "AF_LINK";

namespace {

// Byte count of the family: 4, 16, or 0 for any other type. A 0 makes FamilyWidth 0, so
// MaskFromPrefixLength refuses the address and ChooseAdapterPrefix skips every prefix.
size_t AddressBytes(const CoreAddress& address) {
  return address.type == kCoreAddrType_IPv4 ? 4 : address.type == kCoreAddrType_IPv6 ? 16 : 0;
}

uint32_t FamilyWidth(const CoreAddress& address) { return static_cast<uint32_t>(AddressBytes(address) * 8); }

// Compares the first length bits, most significant first. Length 10 checks all of byte 0 and bits
// 0x80 and 0x40 of byte 1. Callers keep length within the family's width, so the index stays
// inside the address.
bool PrefixContains(const CoreAddress& prefix, uint32_t length, const CoreAddress& address) {
  for (uint32_t bit = 0; bit < length; ++bit) {
    const uint8_t m = static_cast<uint8_t>(0x80u >> (bit % 8));
    if ((prefix.ip[bit / 8] & m) != (address.ip[bit / 8] & m)) return false;
  }
  return true;
}

// Sets the leading length bits. IPv4 length 20 gives FF.FF.F0.00, and every byte after the last
// set bit stays zero.
CoreAddress MaskOfLength(int32_t type, uint32_t length) {
  CoreAddress mask{};
  mask.type = type;
  for (uint32_t bit = 0; bit < length; ++bit) mask.ip[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
  return mask;
}

int32_t AddressTypeOfFamily(int32_t family) {
  return family == kFamilyIPv4 ? kCoreAddrType_IPv4 : family == kFamilyIPv6 ? kCoreAddrType_IPv6 : kCoreAddrType_None;
}

// Needs both Up and Multicast, rejects PointToPoint, and needs the address and mask typed as the
// entry's family. A link entry has a family that maps to no address type, so it is never kept.
bool IsKeptKind(const InterfaceAddressEntry& e) {
  const uint32_t needed = kInterfaceFlagUp | kInterfaceFlagMulticast;
  if ((e.flags & needed) != needed || (e.flags & kInterfaceFlagPointToPoint)) return false;
  const int32_t type = AddressTypeOfFamily(e.family);
  return type != kCoreAddrType_None && e.address.type == type && e.mask.type == type;
}

// The length byte comes first and is capped at kMaxDomainLabel. A length of 0 leaves an empty
// label.
void LabelFromBytes(DomainLabel* label, const char* text, size_t length) {
  if (length > kMaxDomainLabel) length = kMaxDomainLabel;
  label->c[0] = static_cast<uint8_t>(length);
  if (length) std::memcpy(label->c + 1, text, length);
}

}  // namespace

// IPv4 169.254.x.x. IPv6 needs a first byte FE and 10 as the top two bits of the second byte, so
// FE80 through FEBF match and FEC0 does not.
bool IsLinkLocalAddress(const CoreAddress& address) {
  if (address.type == kCoreAddrType_IPv4) return address.ip[0] == 169 && address.ip[1] == 254;
  if (address.type == kCoreAddrType_IPv6) return address.ip[0] == 0xFE && (address.ip[1] & 0xC0) == 0x80;
  return false;
}

int ChooseAdapterPrefix(const std::vector<AdapterPrefix>& prefixes, const CoreAddress& address) {
  const uint32_t width = FamilyWidth(address);
  int chosen = -1;
  for (size_t i = 0; i < prefixes.size(); ++i) {
    const AdapterPrefix& p = prefixes[i];
    if (p.address.type != address.type || p.length == 0 || p.length > width) continue;
    if (!PrefixContains(p.address, p.length, address)) continue;
    if (chosen < 0 || p.length < prefixes[chosen].length) chosen = static_cast<int>(i);
  }
  return chosen;
}

bool MaskFromPrefixLength(const CoreAddress& address, uint32_t length, bool loopback,
                          const CoreAddress* tableMask, CoreAddress* mask) {
  const uint32_t width = FamilyWidth(address);
  // An address with no family, or a length past its width (33 for IPv4), returns false and leaves
  // mask untouched.
  if (width == 0 || length > width) return false;
  if (length == 0 && address.type == kCoreAddrType_IPv4) {
    if (loopback) {
      *mask = MaskOfLength(kCoreAddrType_IPv4, 8);
    } else if (tableMask && tableMask->type == kCoreAddrType_IPv4) {
      *mask = *tableMask;
    } else {
      *mask = MaskOfLength(kCoreAddrType_IPv4, 16);
    }
    return true;
  }
  if (length == 0) length = width;
  *mask = MaskOfLength(address.type, length);
  return true;
}

InterfaceSelection SelectInterfaceEntries(const std::vector<InterfaceAddressEntry>& entries) {
  InterfaceSelection selection;
  bool haveHardware = false;
  for (const InterfaceAddressEntry& e : entries) {
    // Only the first link entry's MAC is taken; any later link entry is ignored.
    if (e.family == kFamilyLink && !haveHardware) {
      std::memcpy(selection.hardware, e.hardware, sizeof selection.hardware);
      haveHardware = true;
    }
  }

  const InterfaceAddressEntry* fallback4 = nullptr;
  const InterfaceAddressEntry* fallback6 = nullptr;
  bool added4 = false, added6 = false;
  for (const InterfaceAddressEntry& e : entries) {
    if (!IsKeptKind(e)) continue;
    // The inner scan covers the whole list, so a routable sibling listed after the link-local
    // entry also causes it to be dropped.
    if (IsLinkLocalAddress(e.address)) {
      bool routableSibling = false;
      for (const InterfaceAddressEntry& other : entries) {
        if (&other != &e && IsKeptKind(other) && other.family == e.family && other.name == e.name &&
            !IsLinkLocalAddress(other.address)) {
          routableSibling = true;
          break;
        }
      }
      if (routableSibling) continue;
    }
    // Only the first loopback entry of each family is remembered, and it is used only when no
    // other entry of that family was added.
    if (e.flags & kInterfaceFlagLoopback) {
      const InterfaceAddressEntry*& fallback = e.family == kFamilyIPv4 ? fallback4 : fallback6;
      if (!fallback) fallback = &e;
      continue;
    }
    selection.add.push_back(e);
    (e.family == kFamilyIPv4 ? added4 : added6) = true;
  }
  // Fallbacks go after every kept entry, IPv4 before IPv6.
  if (!added4 && fallback4) selection.add.push_back(*fallback4);
  if (!added6 && fallback6) selection.add.push_back(*fallback6);
  return selection;
}

HostLabels DeriveHostLabels(const char* serverComment, const char* hostName, const uint8_t hardware[6]) {
  HostLabels labels{};
  // An empty server comment is the same as none: Windows keeps the value
  // with no text when nobody set one, and the host name is the better name.
  const char* source = (serverComment && *serverComment) ? serverComment : hostName;
  // With no comment and no host name, the source is empty and the description falls back to the
  // MAC text.
  if (!source) source = "";
  const size_t length =
      TruncateUTF8(reinterpret_cast<const uint8_t*>(source), std::strlen(source), kMaxDomainLabel);

  // "Windows-" plus six hex pairs and five colons is 25 characters, which fits the 32-byte buffer.
  char windowsText[32];
  std::snprintf(windowsText, sizeof windowsText, "Windows-%02X:%02X:%02X:%02X:%02X:%02X", hardware[0], hardware[1],
                hardware[2], hardware[3], hardware[4], hardware[5]);
  if (length > 0) {
    LabelFromBytes(&labels.description, source, length);
  } else {
    LabelFromBytes(&labels.description, windowsText, std::strlen(windowsText));
  }

  // TextToHostLabel takes a terminated string, so the description is copied out. kMaxDomainLabel +
  // 1 bytes hold the longest label plus its terminator.
  char descriptionText[kMaxDomainLabel + 1];
  std::memcpy(descriptionText, labels.description.c + 1, labels.description.c[0]);
  descriptionText[labels.description.c[0]] = 0;
  TextToHostLabel(descriptionText, &labels.label);
  // When the description yields an empty host label, the host name is tried next, then the MAC
  // text, so the label is never left empty.
  if (labels.label.c[0] == 0 && hostName) TextToHostLabel(hostName, &labels.label);
  if (labels.label.c[0] == 0) LabelFromBytes(&labels.label, windowsText, std::strlen(windowsText));
  return labels;
}

void WindowsVersionText(const WindowsVersionFacts& facts, char* buffer, size_t size) {
  // A null or zero-sized buffer is left untouched.
  if (!buffer || size == 0) return;
  std::string text;
  char number[160];
  // Platform id 2 takes the NT branch and ids 1 and 3 take the 9x and CE branches. Any other known
  // id gets the unknown text with its numbers.
  const bool nt = facts.platformId == 2;
  if (!facts.known) {
    text = "Windows Unknown";
  } else if (nt) {
    if (facts.major == 5 && facts.minor == 2) text = "Windows Server 2003 ";
    else if (facts.major == 5 && facts.minor == 1) text = "Windows XP ";
    else if (facts.major == 5 && facts.minor == 0) text = "Windows 2000 ";
    else if (facts.major < 5) text = "Windows NT ";
    else text = "Windows Future ";

    // With the extended record, productType 1 is Workstation 4.0 on major 4, otherwise Home or
    // Professional. Types 2 and 3 choose their edition by version 5.2, 5.0 or anything else.
    if (facts.extended) {
      if (facts.productType == 1) {
        if (facts.major == 4) text += "Workstation 4.0 ";
        else if (facts.suiteMask & kSuitePersonal) text += "Home Edition ";
        else text += "Professional ";
      } else if (facts.productType == 2 || facts.productType == 3) {
        if (facts.major == 5 && facts.minor == 2) {
          if (facts.suiteMask & kSuiteDatacenter) text += "Datacenter Edition ";
          else if (facts.suiteMask & kSuiteEnterprise) text += "Enterprise Edition ";
          else if (facts.suiteMask & kSuiteBlade) text += "Web Edition ";
          else text += "Standard Edition ";
        } else if (facts.major == 5 && facts.minor == 0) {
          if (facts.suiteMask & kSuiteDatacenter) text += "Datacenter Server ";
          else if (facts.suiteMask & kSuiteEnterprise) text += "Advanced Server ";
          else text += "Server ";
        } else {
          text += (facts.suiteMask & kSuiteEnterprise) ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
        }
      }
    } else {
      // Without the extended record, the registry ProductType names the edition and the version
      // follows. For example, major 4 and minor 0 with "WINNT" give "Windows NT Workstation 4.0 "
      // before the service pack.
      if (facts.productOptions == "WINNT") text += "Workstation ";
      else if (facts.productOptions == "LANMANNT") text += "Server ";
      else if (facts.productOptions == "SERVERNT") text += "Advanced Server ";
      std::snprintf(number, sizeof number, "%u.%u ", facts.major, facts.minor);
      text += number;
    }

    // NT 4 that reports "Service Pack 6" with the hotfix key present is named 6a.
    if (facts.major == 4 && facts.servicePack == "Service Pack 6" && facts.hotfixQ246009) {
      std::snprintf(number, sizeof number, "Service Pack 6a (Build %u)", facts.build);
    } else {
      // %.128s caps the service-pack text, so 128 characters plus " (Build 4294967295)" still fits
      // the 160-byte buffer.
      std::snprintf(number, sizeof number, "%.128s (Build %u)", facts.servicePack.c_str(), facts.build);
    }
    text += number;
  } else if (facts.platformId == 1) {
    // The 9x service-pack text carries the release letter second (" C").
    const char letter = facts.servicePack.size() > 1 ? facts.servicePack[1] : 0;
    // Version 4.0 with C or B as the second service-pack character gets OSR2, so " C" gives
    // "Windows 95 OSR2 4.0 (Build n)". Versions that match none of the three names give only the
    // number text.
    if (facts.major == 4 && facts.minor == 0) {
      text = "Windows 95 ";
      if (letter == 'C' || letter == 'B') text += "OSR2 ";
    } else if (facts.major == 4 && facts.minor == 10) {
      text = "Windows 98 ";
      if (letter == 'A') text += "SE ";
    } else if (facts.major == 4 && facts.minor == 90) {
      text = "Windows Millennium Edition ";
    }
    std::snprintf(number, sizeof number, "%u.%u (Build %u)", facts.major, facts.minor, facts.build);
    text += number;
  } else if (facts.platformId == 3) {
    std::snprintf(number, sizeof number, "Windows CE %u.%u (Build %u)", facts.major, facts.minor, facts.build);
    text = number;
  } else {
    std::snprintf(number, sizeof number, "Windows Unknown %u.%u (Build %u)", facts.major, facts.minor, facts.build);
    text = number;
  }

  // Trailing blanks go, and the text is cut where a character starts.
  const size_t length =
      TruncateUTF8(reinterpret_cast<const uint8_t*>(text.data()), text.size(), size - 1);
  // A size of 1 copies nothing and leaves an empty, terminated string.
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
}

// The 64-bit signed difference lets a clock that was set back give a negative age instead of a
// wrapped one. With now 1000, lastSeen 970 gives age 30 and the flap delay, while lastSeen 1000
// (age 0) or 940 (age 60) gives 0.
int32_t InterfaceFlapDelay(uint32_t now, uint32_t lastSeen) {
  const int64_t age = static_cast<int64_t>(now) - static_cast<int64_t>(lastSeen);
  return (age >= 1 && age < static_cast<int64_t>(kInterfaceRetentionSeconds)) ? kInterfaceFlapDelay : 0;
}

// A cache that still holds records keeps the interface whatever its age. Otherwise, with lastSeen
// 1000, now 1059 gives age 59 and keeps it, now 1060 drops it, and now 990 is raised to age 1 and
// kept.
bool KeepAbsentInterface(uint32_t now, uint32_t lastSeen, bool cacheHoldsRecords) {
  if (cacheHoldsRecords) return true;
  int64_t age = static_cast<int64_t>(now) - static_cast<int64_t>(lastSeen);
  // Seen this very second (or, after the clock was set back, "later"):
  // count it as one second ago.
  if (age < 1) age = 1;
  return age < static_cast<int64_t>(kInterfaceRetentionSeconds);
}
