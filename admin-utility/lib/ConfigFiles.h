#pragma once
// Configuration files of the Admin Utility: the binary file (".cfg", a
// 128-byte header "ORBL-AP-CNFG-HDR" then code/flags/length/value entries)
// and the XML property-list file (".baseconfig"), read and written through
// the BaseStation record operations declared in BaseStation.h; plus the
// helpers around them that the windows need.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyCode.h"
#include "common/StatusCode.h"

enum : StatusCode {
  kFileWriteErr = -6747,  // fewer bytes written than asked
  kFileOpenErr = -6755,   // the file could not be opened or created
  // An entry of a binary file whose length runs past the body, or an entry
  // count that the body cannot hold.
  kConfigEntryOutsideBodyErr = -15,
};

enum : uint32_t {
  kConfigFileHeaderSize = 128,
  kConfigFileVersion = 1,
  kConfigFileEntryHeaderSize = 12,
};

// The binary file's magic: 16 characters, no terminator.
extern const char kConfigFileMagic[16];

// A configuration file is a few hundred kilobytes at most (the profiles are
// the bulk); anything larger is refused before it is read or parsed.
constexpr size_t kMaxConfigFileSize = 16u << 20;

// The four bytes of the code, most significant first, then a NUL.
void PropertyCodeToText(PropertyCode code, char out[5]);

// Codes that a file may carry from one station to another: all but the
// capability, hardware and link codes and "auPr"; "syAP" only into a record
// whose model code is 0.
bool IsTransferableProperty(const BaseStation& record, PropertyCode code);

// True when the text after the last dot is exactly "baseconfig" (letter case
// included): such files are XML, every other name is a binary file.
bool IsXMLConfigFileName(const std::u16string& path);

// Reads a whole file; kSizeErr for a file larger than kMaxConfigFileSize
// (found without reading past the cap), kFileOpenErr when it cannot be opened.
StatusCode ReadConfigFile(const std::u16string& path, std::vector<uint8_t>& out);

// Reads a base-station software file whole. A file larger than any image a
// station takes (kMaxFirmwareImageSize) is refused with kProtocolBadSizeErr
// before anything of it is read; kFileOpenErr when it cannot be opened or
// read.
StatusCode ReadFirmwareFile(const std::u16string& path, std::vector<uint8_t>& out);

// What can be told of a software file before anything is sent, so that it
// is refused before the user is asked for a password: an empty file or one
// that is no image a station takes (kProtocolBadSignatureErr), an image
// whose checksum is wrong (kProtocolBadChecksumErr), an image for another
// model than `stationModel` (kProtocolIncorrectFirmwareErr; not checked
// while the model is 0, unknown). Archives and images large enough for the
// other upload are the station's to judge.
StatusCode CheckSoftwareFile(const std::vector<uint8_t>& bytes, uint32_t stationModel);

// Writes the bytes as the whole file (replacing it); kFileOpenErr or
// kFileWriteErr.
StatusCode WriteConfigFile(const std::u16string& path, const std::vector<uint8_t>& bytes);

// Reads a configuration file into the record by its kind: ".baseconfig" with
// ImportXMLConfig (all as given), anything else with ImportConfigFile.
StatusCode ImportConfigurationFile(const std::u16string& path, BaseStation& record, bool all);
// The same for a file's bytes already read; xml as IsXMLConfigFileName says.
// Only the properties the file holds change in the record.
StatusCode ImportConfigurationBytes(bool xml, const std::vector<uint8_t>& bytes, BaseStation& record, bool all);

// What a file never brings to a station, whoever saved it: the codes that
// IsTransferableProperty refuses, the station's hardware addresses, and what
// it reports about itself that no control sets (firmware and modem versions,
// state flags, configuration version, power, limits, attached printer).
constexpr const char* kStationOwnCodes[] = {"raMA", "laMA", "waMA", "syVs", "syFl", "moVs",
                                            "cver", "isAC", "maAl", "maPr", "prnI"};
bool IsStationOwnProperty(const BaseStation& station, PropertyCode code);

// What a file brings to a station only when it was saved from that station
// (the same wireless MAC address): its name, location and description, and
// the addresses it is told to use in place of its own (a provider may
// require the WAN one), so that a backup restored after a reset brings them
// back while no other station ever takes them.
constexpr const char* kOwnFileOnlyCodes[] = {"syNm", "syLo", "syDs", "raMO", "waMO"};

// Puts a configuration file's settings on top of a station's own (Import
// Settings, and Configure Multiple Base Stations on each station as just
// read from it): only what the file holds changes, the transferable codes
// as Import Settings takes them, except what IsStationOwnProperty names and,
// for a file saved from another station or from none known,
// kOwnFileOnlyCodes: those keep the station's values, also in the profiles
// the file brings. A file that cannot be read changes nothing.
StatusCode ApplyConfigurationToStation(bool xml, const std::vector<uint8_t>& bytes, BaseStation& station);

// Writes the record to a file of the kind its name asks for. The XML file is
// the export dictionary of a copy of the record, so the record itself is not
// stamped; the binary file is written by ExportConfigFile on the record.
StatusCode ExportConfigurationFile(const std::u16string& path, BaseStation& record);

// A ".baseconfig" file never holds the admin password ("syPW"), so a record
// read from one keeps whatever password it had before: for a fresh record,
// none. Before such a record is written to stations it must be given the
// password the user entered: this sets both the password the session signs
// in with and the station's "syPW", so that a several-station write neither
// fails to sign in nor clears the stations' passwords.
void SetStationPasswords(BaseStation& record, const std::string& password);

// "%.32s (%02X%02X%02X%02X%02X%02X).xml": the station name made safe for a
// file name (an empty one becomes "_"), cut to 32 bytes without splitting a
// character, and the wireless MAC address.
std::string BuildXMLSnapshotFileName(const std::string& stationName, const uint8_t mac[6]);
