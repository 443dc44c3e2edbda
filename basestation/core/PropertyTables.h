#pragma once
// The property vocabulary of the station record: which member holds a code
// (kPropertyDescriptors), how a code's value is typed on the wire and in
// property lists (kPropertyTypes) and which codes are read from and written
// to a station, in order (kPropertyRequestList).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/PropertyCode.h"
#include "common/StatusCode.h"

struct BaseStationSettings;

// Status codes of property access. The small ones are the protocol's own
// numbers, so that a value refused by the record reads like one refused by a
// station.
enum : StatusCode {
  kPropertyTypeNotFoundErr = kProtocolNotFoundErr,      // -5
  kUnknownPropertyErr = kProtocolUnknownPropertyErr,    // -10 "Unknown Property Error"
  kNoBinaryFormErr = kProtocolImmutablePropertyErr,     // -11: the event log has no byte form
  kBadSizeErr = kProtocolBadSizeErr,                    // -15 "Bad Size Error"
  kPropertyMemoryErr = kProtocolNoMemoryErr,            // -3
  kUnknownModelErr = kProtocolUnsupportedErr,           // -22
  kEventDateErr = kProtocolFormatErr,                   // -26: event-log date without a separator
  kPrinterListTagErr = -6715,                           // printer list whose first word is not 3
  kSettingsAbsentErr = -6720,                           // settings list never set from data
  kPrinterListShortErr = -6750,                         // printer list shorter than its head
};

// How a code's value is stored in the record.
enum PropertyKind : uint32_t {
  kPropertyKindText = 1,
  kPropertyKindBytes = 2,
  kPropertyKindScalar = 3,
  kPropertyKindList = 4,
  kPropertyKindCodeList = 5,
};

// One row of kPropertyDescriptors. Exactly one member pointer is set for
// kinds 1, 2, 3 and 5 (for kind 3 the one matching the size); list codes
// (kind 4) have none and are handled code by code.
struct PropertyDescriptor {
  PropertyCode code;
  uint32_t kind;
  uint32_t size;
  std::string BaseStationSettings::*text;
  std::vector<uint8_t> BaseStationSettings::*bytes;
  uint8_t BaseStationSettings::*u8;
  uint16_t BaseStationSettings::*u16;
  uint32_t BaseStationSettings::*u32;
  std::vector<uint32_t> BaseStationSettings::*codes;
};

// How the protocol and property lists read a value's bytes.
enum PropertyValueType : uint32_t {
  kValueRawBytes = 1,
  kValueText = 2,
  kValueU8 = 3,
  kValueU16 = 4,
  kValueU32 = 5,
  kValueBoolean = 6,
  kValueIPv4 = 7,
  kValueMac = 8,
  kValueList = 9,
  kValueAction = 10,
  kValueBitSet = 11,
};

struct PropertyTypeRow {
  PropertyCode code;
  uint32_t type;  // PropertyValueType
};

// Flag of a request row: the value is scrambled on the wire and in files.
enum : uint32_t { kPropertyFlagScrambled = 2 };

struct PropertyRequestRow {
  PropertyCode code;
  uint32_t flags;
  uint32_t reserved;
};

// Each table ends with a row whose code is 0.
extern const PropertyDescriptor kPropertyDescriptors[];
extern const size_t kPropertyDescriptorCount;  // rows before the zero row (159)
extern const PropertyTypeRow kPropertyTypes[];
extern const size_t kPropertyTypeCount;  // 292
extern const PropertyRequestRow kPropertyRequestList[];
extern const uint32_t kPropertyRequestListSize;   // byte size of the rows (1956)
extern const uint32_t kPropertyRequestListCount;  // 163

// The settings compared between two records, in comparison order (144 codes).
extern const PropertyCode kComparedProperties[];
extern const size_t kComparedPropertyCount;

// Finds the type row of a code; kPropertyTypeNotFoundErr when absent.
StatusCode LookupPropertyType(PropertyCode code, const PropertyTypeRow** outRow);

// The descriptor row of a code, or null.
const PropertyDescriptor* FindPropertyDescriptor(PropertyCode code);

// Passwords and keys: left out of change reports.
bool IsSecretProperty(PropertyCode code);

// Modem countries: one row per country {row number, moCI for modem kinds 1
// and 4, moCI for other kinds, moCC for modem kinds 1 and 4, moCC for other
// kinds}; -1 where the country is not offered. An end row of -1 follows.
struct ModemCountryRow {
  int8_t row;
  int8_t countryIdKind14;
  int8_t countryIdOther;
  int8_t countryCodeKind14;
  int8_t countryCodeOther;
};
extern const ModemCountryRow kModemCountries[];
enum : uint32_t { kModemCountryRowCount = 38 };
