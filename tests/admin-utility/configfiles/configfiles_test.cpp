// Configuration files (binary and ".baseconfig"), single properties from
// objects, the XML snapshot and the record's profiles.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "admin-utility/lib/ConfigFiles.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListPrivate.h"
#include "basestation/core/PropertyListXML.h"

namespace fs = std::filesystem;

namespace {

// A record that exercises every value kind a file carries: texts (one with
// characters XML must escape), a scrambled password, numbers, booleans,
// addresses, a WEP key and the list tables.
BaseStation MakeStation(uint32_t model = 3) {
  BaseStation station;
  station.syAP = model;
  station.syNm = "Caf\xC3\xA9 <&> Base";
  station.syPW = "s3cret";
  station.syCt = "admin@example.net";
  station.raNm = "Ventora Net";
  station.raCh = 11;
  station.raNA = 0;
  station.raDS = 1;
  station.raWE = {1, 2, 3, 4, 5};
  station.raMd = 3;
  station.waIP = 0x0A000107;  // 10.0.1.7
  station.laIP = 0xC0A80101;
  station.ntSV = "time.example.net";
  station.usbF = 5;
  station.pmTa.push_back(PortMappingEntry{0xC0A80105, 8080, 80});
  MacListEntry entry = {{0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16}, "laptop"};
  station.acTa.push_back(entry);
  station.acEn = 1;
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
  std::memcpy(station.m_radioMac, mac, 6);
  EXPECT_EQ(kNoErr, station.ApplyModelCapabilities(1));
  // The user named the profile: the settings list now travels with the
  // record, as it does for one read from a station.
  EXPECT_EQ(kNoErr, station.RenameProfile(0, "Home"));
  EXPECT_EQ(kNoErr, station.SaveCurrentProfile());
  return station;
}

std::vector<PropertyCode> Differences(const BaseStation& a, const BaseStation& b) {
  std::vector<PropertyCode> list;
  EXPECT_EQ(kNoErr, a.CompareSettings(b, &list));
  return list;
}

std::string CodeText(PropertyCode code) {
  char text[5];
  PropertyCodeToText(code, text);
  return text;
}

std::string CodesText(const std::vector<PropertyCode>& codes) {
  std::string text;
  for (PropertyCode code : codes) text += CodeText(code) + " ";
  return text;
}

uint32_t Adler(const uint8_t* p, size_t n) { return Adler32Blocked(1, 0, p, n); }

// Recomputes both checksums of a binary file after a test has edited it.
void Reseal(std::vector<uint8_t>& file) {
  const size_t body = file.size() - 128;
  WriteBE32(&file[24], Adler(file.data() + 128, body));
  WriteBE32(&file[20], 0);
  WriteBE32(&file[20], Adler(file.data(), 128));
}

class TempFolder {
 public:
  TempFolder() {
    // CTest runs each case in a process of its own, in parallel: the name
    // must differ between processes, and creation must be ours alone.
    std::random_device random;
    for (;;) {
      const uint64_t tag = uint64_t(random()) << 32 ^ uint64_t(random()) ^
                           uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
      path_ = fs::temp_directory_path() / ("ventora-configfiles-" + std::to_string(tag));
      if (fs::create_directory(path_)) break;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ExportXML(const BaseStation& station) {
  BaseStation copy(station);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(kNoErr, copy.BuildChangeReport(bytes, nullptr));
  return bytes;
}

// Lays a configuration file holding only `entries` (keys and values of its
// dictionary) over the station.
StatusCode ApplyFileHolding(const std::string& entries, BaseStation& station) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>ORBEL-CONFIG</key><true/>\n" +
      entries + "</dict>\n</plist>\n";
  return ApplyConfigurationToStation(true, std::vector<uint8_t>(text.begin(), text.end()), station);
}

}  // namespace

// ---- Binary file ----

TEST(BinaryConfigFile, RoundTripsEverySetting) {
  BaseStation source = MakeStation();
  std::vector<uint8_t> file;
  ASSERT_EQ(kNoErr, source.ExportConfigFile(file));
  ASSERT_GE(file.size(), 128u);
  EXPECT_EQ(0, std::memcmp(file.data(), "ORBL-AP-CNFG-HDR", 16));
  EXPECT_EQ(1u, ReadBE32(&file[16]));
  EXPECT_EQ(file.size() - 128, ReadBE32(&file[28]));
  for (size_t i = 36; i < 128; ++i) ASSERT_EQ(0, file[i]) << i;

  BaseStation target;
  ASSERT_EQ(kNoErr, target.ImportConfigFile(file.size(), file.data()));
  EXPECT_EQ(1, target.m_modified);
  EXPECT_EQ("", CodesText(Differences(target, source)));
  EXPECT_EQ("s3cret", target.syPW);
}

TEST(BinaryConfigFile, StoresFlaggedValuesScrambled) {
  BaseStation source = MakeStation();
  std::vector<uint8_t> file;
  ASSERT_EQ(kNoErr, source.ExportConfigFile(file));
  const uint32_t count = ReadBE32(&file[32]);
  size_t offset = 128;
  bool seen = false;
  for (uint32_t i = 0; i < count; ++i) {
    const PropertyCode code = ReadBE32(&file[offset]);
    const uint32_t flags = ReadBE32(&file[offset + 4]);
    const uint32_t length = ReadBE32(&file[offset + 8]);
    if (code == FourCC("syPW")) {
      seen = true;
      ASSERT_TRUE(flags & 2);
      std::vector<uint8_t> value(&file[offset + 12], &file[offset + 12] + length);
      EXPECT_NE(std::string(value.begin(), value.end()), "s3cret");
      ScramblePassword(value.data(), value.size(), value.data());
      EXPECT_EQ(std::string(value.begin(), value.end()), "s3cret");
    }
    offset += 12 + length;
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(file.size(), offset);
}

TEST(BinaryConfigFile, KeepsModelOfTargetAndSkipsLocalCodes) {
  BaseStation source = MakeStation(3);
  source.auPr = 1;
  std::vector<uint8_t> file;
  ASSERT_EQ(kNoErr, source.ExportConfigFile(file));

  BaseStation target;
  target.syAP = 1;
  ASSERT_EQ(kNoErr, target.ImportConfigFile(file.size(), file.data()));
  EXPECT_EQ(1u, target.syAP);
  EXPECT_EQ(0, target.auPr);
  EXPECT_EQ(source.syNm, target.syNm);
}

// Every malformed file is refused with its status and leaves the record
// exactly as it was: no property set, no modified flag.
TEST(BinaryConfigFile, MalformedFilesChangeNothing) {
  BaseStation source = MakeStation();
  source.syNm = "from the file";
  std::vector<uint8_t> good;
  ASSERT_EQ(kNoErr, source.ExportConfigFile(good));

  struct Case {
    const char* name;
    StatusCode expected;
    void (*edit)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"empty", kProtocolBadSizeErr, [](std::vector<uint8_t>& f) { f.clear(); }},
      {"shorter than the header", kProtocolBadSizeErr, [](std::vector<uint8_t>& f) { f.resize(127); }},
      {"wrong magic", kProtocolBadSignatureErr, [](std::vector<uint8_t>& f) { f[3] = 'X'; }},
      {"version 2", kProtocolBadVersionErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[16], 2);
         Reseal(f);
       }},
      {"header checksum over its own field", kProtocolBadChecksumErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[20], Adler(f.data(), 128));
       }},
      {"body cut short", kProtocolBadSizeErr, [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"body length past the file", kProtocolBadSizeErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[28], ReadBE32(&f[28]) + 1);
         WriteBE32(&f[20], 0);
         WriteBE32(&f[20], Adler(f.data(), 128));
       }},
      {"body length that wraps", kProtocolBadSizeErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[28], 0xFFFFFFFF);
         WriteBE32(&f[20], 0);
         WriteBE32(&f[20], Adler(f.data(), 128));
       }},
      {"body checksum", kProtocolBadChecksumErr, [](std::vector<uint8_t>& f) { f[200] ^= 1; }},
      {"entry count beyond the body", kConfigEntryOutsideBodyErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[32], ReadBE32(&f[32]) + 1);
         Reseal(f);
       }},
      {"huge entry count", kConfigEntryOutsideBodyErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[32], 0xFFFFFFFF);
         Reseal(f);
       }},
      {"first entry runs past the body", kConfigEntryOutsideBodyErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[128 + 8], uint32_t(f.size()));
         Reseal(f);
       }},
      {"entry length that wraps an offset", kConfigEntryOutsideBodyErr,
       [](std::vector<uint8_t>& f) {
         WriteBE32(&f[128 + 8], 0xFFFFFFF4);
         Reseal(f);
       }},
      {"last entry one byte too long", kConfigEntryOutsideBodyErr,
       [](std::vector<uint8_t>& f) {
         // Walk to the last entry and lengthen it by one.
         const uint32_t count = ReadBE32(&f[32]);
         size_t offset = 128;
         for (uint32_t i = 0; i + 1 < count; ++i) offset += 12 + ReadBE32(&f[offset + 8]);
         WriteBE32(&f[offset + 8], ReadBE32(&f[offset + 8]) + 1);
         Reseal(f);
       }},
      {"larger than any configuration", kSizeErr,
       [](std::vector<uint8_t>& f) { f.resize(kMaxConfigFileSize + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = good;
    c.edit(file);
    BaseStation target = MakeStation(0);
    const BaseStation before(target);
    EXPECT_EQ(c.expected, target.ImportConfigFile(file.size(), file.data()));
    EXPECT_EQ(kNoErr, target.CompareSettings(before, nullptr));
    EXPECT_EQ(0, target.m_modified);
  }
}

// ---- XML file ----

// A settings list is compressed: a kilobyte or two may stand for hundreds of kilobytes
// of text. A file that gives it over and over must not have it read over and
// over: the import does the work of one list, and takes the first.
TEST(BinaryConfigFile, ASettingsListGivenAgainIsNotReadAgain) {
  auto packedList = [](const char* key) {
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>") +
                       key + "</key><array>";
    while (text.size() + 64 < kPLXMaxContainedLength / 2) text += "<dict/>";
    text += "</array></dict></plist>\n";
    uint8_t* packed = nullptr;
    size_t length = 0;
    EXPECT_EQ(PLXCompressData(text.data(), text.size(), &packed, &length), kNoErr);
    std::vector<uint8_t> bytes(packed, packed + length);
    std::free(packed);
    return bytes;
  };
  const std::vector<uint8_t> first = packedList("first");
  const std::vector<uint8_t> later = packedList("later");

  std::vector<uint8_t> file;
  ASSERT_EQ(kNoErr, MakeStation().ExportConfigFile(file));
  file.resize(128);
  const uint32_t count = 12;
  for (uint32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t>& list = i == 0 ? first : later;
    uint8_t head[12];
    WriteBE32(head, FourCC("Prof"));
    WriteBE32(head + 4, 0);
    WriteBE32(head + 8, uint32_t(list.size()));
    file.insert(file.end(), head, head + 12);
    file.insert(file.end(), list.begin(), list.end());
  }
  WriteBE32(&file[28], uint32_t(file.size() - 128));
  WriteBE32(&file[32], count);
  Reseal(file);
  ASSERT_LT(file.size(), 32768u);

  // What reading one list costs.
  PLXStartCountingBytes();
  PLXObject* once = nullptr;
  ASSERT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, later.data(), later.size(), &once), kNoErr);
  PLXRelease(once);
  PLXStopCountingBytes();
  const int64_t single = PLXCountedBytesInAll();

  BaseStation target;
  PLXStartCountingBytes();
  ASSERT_EQ(kNoErr, target.ImportConfigFile(file.size(), file.data()));
  PLXStopCountingBytes();
  EXPECT_LT(PLXCountedBytesInAll(), 2 * single);
  std::vector<uint8_t> settings;
  ASSERT_EQ(kNoErr, target.GetSettingsPlistBytes(settings));
  PLXObject* root = nullptr;
  ASSERT_EQ(PLXCreateFromXMLData(0, kPLXXMLOptionCompressed, settings.data(), settings.size(), &root), kNoErr);
  PLXObject* value = nullptr;
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(root, "first", -1, &value), kNoErr);
  EXPECT_EQ(PLXDictionaryGetValueForKeyText(root, "later", -1, &value), kNotFoundErr);
  PLXRelease(root);
}

TEST(XMLConfigFile, RoundTripsAllButThePassword) {
  BaseStation source = MakeStation();
  const std::vector<uint8_t> file = ExportXML(source);
  const std::string text(file.begin(), file.end());
  EXPECT_NE(std::string::npos, text.find("<key>ORBEL-CONFIG</key>"));
  EXPECT_EQ(std::string::npos, text.find("syPW"));

  BaseStation target;
  ASSERT_EQ(kNoErr, target.ImportXMLConfig(file.data(), file.size(), true));
  EXPECT_EQ(1, target.m_modified);
  // The file holds no admin password: a write of this record must be given
  // the entered one, for the session and for the station's syPW alike.
  EXPECT_EQ("syPW ", CodesText(Differences(target, source)));
  SetStationPasswords(target, "s3cret");
  EXPECT_EQ("s3cret", target.m_accessPassword);
  EXPECT_EQ("", CodesText(Differences(target, source)));
}

TEST(XMLConfigFile, ImportSettingsTakesOnlyTransferableCodes) {
  BaseStation source = MakeStation(3);
  source.auPr = 1;
  const std::vector<uint8_t> file = ExportXML(source);

  BaseStation settings;
  settings.syAP = 102;
  ASSERT_EQ(kNoErr, settings.ImportXMLConfig(file.data(), file.size(), false));
  EXPECT_EQ(102u, settings.syAP);
  EXPECT_EQ(0, settings.auPr);
  EXPECT_EQ(source.raNm, settings.raNm);

  BaseStation opened;
  ASSERT_EQ(kNoErr, opened.ImportXMLConfig(file.data(), file.size(), true));
  EXPECT_EQ(3u, opened.syAP);
  EXPECT_EQ(1, opened.auPr);
}

TEST(XMLConfigFile, OnTopOfAStationOnlyWhatTheFileHoldsChanges) {
  const BaseStation read = MakeStation(102);
  // A file holding two settings changes those two.
  BaseStation station(read);
  ASSERT_EQ(kNoErr, ApplyFileHolding("<key>syCt</key><string>Boathouse keeper</string>\n"
                                     "<key>raCh</key><integer>6</integer>\n",
                                     station));
  EXPECT_EQ("syCt raCh ", CodesText(Differences(station, read)));

  // A whole file of a station of another model brings its settings, never
  // its identity: model, capabilities and hardware stay the station's own.
  BaseStation other = MakeStation(3);
  other.hw01 = 9;
  other.raCh = 3;
  other.auPr = 1;
  const std::vector<uint8_t> file = ExportXML(other);
  station = read;
  ASSERT_EQ(kNoErr, ApplyConfigurationToStation(true, file, station));
  for (const char* code : {"syAP", "fe01", "feat", "hw01", "auPr"})
    EXPECT_EQ(std::string::npos, CodesText(Differences(station, read)).find(code)) << code;
  EXPECT_EQ(102u, station.syAP);
  EXPECT_EQ(read.syPW, station.syPW);  // the file holds none
  EXPECT_EQ(other.raCh, station.raCh);

  // A file that is none changes nothing.
  station = read;
  EXPECT_NE(kNoErr, ApplyConfigurationToStation(true, {'x'}, station));
  EXPECT_EQ("", CodesText(Differences(station, read)));
}

// A station as read: who it is, and what it says of itself.
BaseStation ReadLivingRoom() {
  BaseStation read = MakeStation(102);
  read.syNm = "Living Room";
  read.syLo = "Ground floor";
  read.syDs = "By the window";
  read.syVs = "6.2";
  read.syFl = 0x104;
  read.moVs = "ORBEL VERSION 4";
  read.cver = 1;
  read.maAl = 500;
  read.maPr = 5;
  read.prnI = "Inkwell 200";
  read.raMA = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x03};
  read.laMA = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x02};
  read.waMA = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01};
  EXPECT_EQ(kNoErr, read.ApplyModelCapabilities(1));
  EXPECT_EQ(kNoErr, read.SaveCurrentProfile());
  return read;
}

std::vector<uint8_t> ExportBinary(const BaseStation& station) {
  BaseStation copy(station);
  std::vector<uint8_t> file;
  EXPECT_EQ(kNoErr, copy.ExportConfigFile(file));
  return file;
}

// `read` with the file of `source`, of the kind asked for, put on it as
// Import Settings and Configure Multiple put it.
BaseStation Applied(const BaseStation& read, const BaseStation& source, bool xml) {
  BaseStation station(read);
  EXPECT_EQ(kNoErr, ApplyConfigurationToStation(xml, xml ? ExportXML(source) : ExportBinary(source), station));
  return station;
}

// What no file changes in `station` (as `read` was): its hardware and what
// it says of itself.
void ExpectStationsOwn(const BaseStation& station, const BaseStation& read) {
  EXPECT_EQ(read.raMA, station.raMA);
  EXPECT_EQ(read.laMA, station.laMA);
  EXPECT_EQ(read.waMA, station.waMA);
  EXPECT_EQ(0, std::memcmp(read.m_radioMac, station.m_radioMac, 6));
  EXPECT_EQ(0, std::memcmp(read.m_wanMac, station.m_wanMac, 6));
  EXPECT_EQ(read.syAP, station.syAP);
  EXPECT_EQ(read.syVs, station.syVs);
  EXPECT_EQ(read.syFl, station.syFl);
  EXPECT_EQ(read.moVs, station.moVs);
  EXPECT_EQ(read.m_modemKind, station.m_modemKind);
  EXPECT_EQ(read.cver, station.cver);
  EXPECT_EQ(read.isAC, station.isAC);
  EXPECT_EQ(read.maAl, station.maAl);
  EXPECT_EQ(read.maPr, station.maPr);
  EXPECT_EQ(read.prnI, station.prnI);
  EXPECT_EQ(read.feat, station.feat);
  EXPECT_EQ(read.hw01, station.hw01);
  EXPECT_EQ(read.m_modified, station.m_modified);  // whose software version the window shows
}

// What a file brings only to the station it was saved from: the name,
// location and description, and the MAC addresses it is told to use.
void ExpectNamedAndOverriddenAs(const BaseStation& station, const BaseStation& as) {
  EXPECT_EQ(as.syNm, station.syNm);
  EXPECT_EQ(as.syLo, station.syLo);
  EXPECT_EQ(as.syDs, station.syDs);
  EXPECT_EQ(as.raMO, station.raMO);
  EXPECT_EQ(as.waMO, station.waMO);
}

TEST(XMLConfigFile, OnTopOfAStationItsIdentityStaysItsOwn) {
  // Import Settings and Configure Multiple put a file on a station: a file
  // saved from another station, of another model, never makes it that
  // station, not even after switching to one of the file's profiles.
  BaseStation read = ReadLivingRoom();
  // Its provider knows it by a WAN address of its own choosing.
  read.waMO = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x99};
  BaseStation source = MakeStation(3);
  source.syNm = "Workshop";
  source.syLo = "Garden shed";
  source.syDs = "On the shelf";
  source.syVs = "5.6";
  source.syFl = 0x40;
  source.moVs = "ORBEL VERSION 1";
  source.cver = 7;
  source.isAC = 1;
  source.maAl = 20;
  source.maPr = 1;
  source.prnI = "Ledger 9";
  source.hw01 = 2;
  source.raMA = {0x02, 0x00, 0x5E, 0x20, 0x00, 0x03};
  source.laMA = {0x02, 0x00, 0x5E, 0x20, 0x00, 0x02};
  source.waMA = {0x02, 0x00, 0x5E, 0x20, 0x00, 0x01};
  source.raMO = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
  source.waMO = {0x02, 0x11, 0x22, 0x33, 0x44, 0x66};
  source.raNm = "Shed Net";
  source.raCh = 1;
  source.syCt = "Grace Hopper";
  ASSERT_EQ(kNoErr, source.ApplyModelCapabilities(1));
  int32_t second = -1;
  ASSERT_EQ(kNoErr, source.AddProfileFromCurrentSettings("Evenings", &second));

  for (bool xml : {true, false}) {
    SCOPED_TRACE(xml ? "baseconfig" : "binary");
    BaseStation station = Applied(read, source, xml);
    // The file brings its settings...
    EXPECT_EQ("Shed Net", station.raNm);
    EXPECT_EQ(1u, station.raCh);
    EXPECT_EQ("Grace Hopper", station.syCt);
    EXPECT_EQ(2, station.GetProfileCount());
    // ...never the identity of the station it was saved from.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as written" : "after choosing the file's other profile");
      ExpectNamedAndOverriddenAs(station, read);
      ExpectStationsOwn(station, read);
      ASSERT_EQ(kNoErr, station.SelectProfile(1, false));
    }
  }
}

TEST(XMLConfigFile, AFileSavedFromTheStationItselfRestoresItsNameAndMacOverrides) {
  // Reset since: no MAC overrides.
  const BaseStation read = ReadLivingRoom();
  // Saved when the station was named otherwise, ran older software and
  // used MAC addresses of the owner's choosing, one of them the address its
  // provider knows it by; the owner then chose another profile, which keeps
  // them too.
  BaseStation earlier(read);
  earlier.syNm = "Lounge";
  earlier.syLo = "First floor";
  earlier.syDs = "On the mantelpiece";
  earlier.syVs = "6.1";
  earlier.maPr = 3;
  earlier.raCh = 3;
  earlier.raMO = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x33};
  earlier.waMO = {0x02, 0x00, 0x5E, 0x10, 0x00, 0x11};
  ASSERT_EQ(kNoErr, earlier.SaveCurrentProfile());
  int32_t second = -1;
  ASSERT_EQ(kNoErr, earlier.AddProfileFromCurrentSettings("Evenings", &second));
  for (bool xml : {true, false}) {
    SCOPED_TRACE(xml ? "baseconfig" : "binary");
    BaseStation station = Applied(read, earlier, xml);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as written" : "after choosing the file's other profile");
      ExpectNamedAndOverriddenAs(station, earlier);
      EXPECT_EQ(3u, station.raCh);
      ExpectStationsOwn(station, read);
      ASSERT_EQ(kNoErr, station.SelectProfile(second, false));
    }
  }
  // A file that names no station it came from is another station's; a
  // record that knows no address of its own (a new configuration) has no
  // file of its own.
  BaseStation station(read);
  ASSERT_EQ(kNoErr, ApplyFileHolding("<key>syNm</key><string>Intruder</string>\n", station));
  EXPECT_EQ("Living Room", station.syNm);
  BaseStation fresh;
  ASSERT_EQ(kNoErr, fresh.ApplyModelCapabilities(1));
  ASSERT_EQ(kNoErr, ApplyConfigurationToStation(true, ExportXML(earlier), fresh));
  EXPECT_EQ("", fresh.syNm);
  EXPECT_TRUE(fresh.raMA.empty());
  // The new configuration takes the file's model, and the kind of station
  // that comes with it, as Import Settings always gave it.
  EXPECT_EQ(102u, fresh.syAP);
  EXPECT_EQ(1u, fresh.m_stationKind);
  EXPECT_EQ(3u, fresh.raCh);
}

TEST(XMLConfigFile, AFileWithoutProfilesLeavesTheStationsOwnAsTheyAre) {
  // The station keeps a second profile saved under another name and older
  // software; the file, of another station, holds a few settings and no
  // profiles. Those few settings change, the stored profiles not at all.
  BaseStation read = ReadLivingRoom();
  int32_t away = -1;
  ASSERT_EQ(kNoErr, read.AddProfileFromCurrentSettings("Away", &away));
  ASSERT_EQ(kNoErr, read.SelectProfile(away, false));
  read.syNm = "Living Room (away)";
  read.syVs = "6.1";
  ASSERT_EQ(kNoErr, read.SelectProfile(0, false));
  ASSERT_EQ(kNoErr, read.SaveCurrentProfile());

  BaseStation station(read);
  ASSERT_EQ(kNoErr, ApplyFileHolding("<key>raMA</key><string>02:00:5e:20:00:03</string>\n"
                                     "<key>raCh</key><integer>6</integer>\n",
                                     station));
  EXPECT_EQ("raCh ", CodesText(Differences(station, read)));
  ASSERT_EQ(kNoErr, station.SelectProfile(away, false));
  EXPECT_EQ("Living Room (away)", station.syNm);
  EXPECT_EQ("6.1", station.syVs);
}

TEST(XMLConfigFile, AFileLeavesAValueTheStationCouldNotGiveAtItsDefaultAndRefused) {
  // The station sent a limit the record could not hold: the record keeps
  // its default and notes the code, so that a write leaves the station's own
  // value alone. A file's value for it changes neither.
  BaseStation read = ReadLivingRoom();
  const uint8_t shortValue[2] = {0, 9};
  ASSERT_NE(kNoErr, read.SetPropertyBytes(FourCC("maPr"), sizeof shortValue, shortValue));
  ASSERT_TRUE(read.WasPropertyRefused(FourCC("maPr")));
  BaseStation source = MakeStation(102);
  source.maPr = 2;
  BaseStation station(read);
  ASSERT_EQ(kNoErr, ApplyConfigurationToStation(true, ExportXML(source), station));
  EXPECT_EQ(read.maPr, station.maPr);
  EXPECT_TRUE(station.WasPropertyRefused(FourCC("maPr")));
}

TEST(XMLConfigFile, MalformedFilesChangeNothing) {
  const std::string noMarker =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>syNm</key>\n\t<string>intruder</string>\n</dict>\n</plist>\n";
  const std::string notDictionary =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array/>\n</plist>\n";
  std::string truncated;
  {
    const std::vector<uint8_t> good = ExportXML(MakeStation());
    truncated.assign(good.begin(), good.begin() + good.size() / 2);
  }
  std::string oversized = noMarker;
  oversized.resize(kMaxConfigFileSize + 1, ' ');
  struct Case {
    const char* name;
    const std::string* text;
    StatusCode expected;
  };
  const Case cases[] = {
      {"no ORBEL-CONFIG", &noMarker, kNotFoundErr},
      {"root is not a dictionary", &notDictionary, kTypeErr},
      {"truncated document", &truncated, kMalformedErr},
      {"larger than any configuration", &oversized, kSizeErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseStation target = MakeStation(0);
    const BaseStation before(target);
    EXPECT_EQ(c.expected, target.ImportXMLConfig(c.text->data(), c.text->size(), true));
    EXPECT_EQ(kNoErr, target.CompareSettings(before, nullptr));
    EXPECT_EQ(0, target.m_modified);
  }
}

TEST(SetPropertyFromObject, ConvertsByValueType) {
  BaseStation station = MakeStation();
  PLXObject* text = nullptr;
  PLXObject* number = nullptr;
  PLXObject* badAddress = nullptr;
  PLXObject* address = nullptr;
  PLXObject* mac = nullptr;
  ASSERT_EQ(kNoErr, PLXStringCreate(0, "New name", -1, &text));
  ASSERT_EQ(kNoErr, PLXNumberCreate(0, 1, &number));
  ASSERT_EQ(kNoErr, PLXStringCreate(0, "10.0.1.256", -1, &badAddress));
  ASSERT_EQ(kNoErr, PLXStringCreate(0, "172.16.0.9", -1, &address));
  ASSERT_EQ(kNoErr, PLXStringCreate(0, "00:0A:95:9D:68:17", -1, &mac));

  struct Case {
    const char* code;
    PLXObject* value;
    StatusCode expected;
  };
  const Case cases[] = {
      {"syNm", text, kNoErr},
      {"syNm", number, kUnknownTypeErr},
      {"raCh", number, kNoErr},
      {"raCh", text, kTypeErr},
      {"raNA", kPLXBooleanTrue, kNoErr},
      {"raNA", number, kNotEqualErr},
      {"waIP", badAddress, kMalformedErr},
      {"waIP", address, kNoErr},
      {"waIP", text, kMalformedErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    EXPECT_EQ(c.expected, station.SetPropertyFromObject(PropertyCodeFromText(c.code), c.value));
  }
  EXPECT_EQ("New name", station.syNm);
  EXPECT_EQ(1u, station.raCh);
  EXPECT_EQ(1, station.raNA);
  EXPECT_EQ(0xAC100009u, station.waIP);
  for (PLXObject* o : {text, number, badAddress, address, mac}) PLXRelease(o);
}

// ---- Files on disk ----

TEST(ConfigFileOnDisk, KindFollowsTheExactExtension) {
  EXPECT_TRUE(IsXMLConfigFileName(u"home.baseconfig"));
  EXPECT_TRUE(IsXMLConfigFileName(u"dir.cfg/home.v2.baseconfig"));
  EXPECT_FALSE(IsXMLConfigFileName(u"home.BASECONFIG"));
  EXPECT_FALSE(IsXMLConfigFileName(u"home.baseconfig.cfg"));
  EXPECT_FALSE(IsXMLConfigFileName(u"baseconfig"));
  EXPECT_FALSE(IsXMLConfigFileName(u"home.cfg"));

  TempFolder folder;
  BaseStation source = MakeStation();
  for (const char* name : {"home.baseconfig", "home.cfg"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder.path() / name;
    ASSERT_EQ(kNoErr, ExportConfigurationFile(path.u16string(), source));
    BaseStation target;
    ASSERT_EQ(kNoErr, ImportConfigurationFile(path.u16string(), target, true));
    SetStationPasswords(target, source.syPW);
    EXPECT_EQ("", CodesText(Differences(target, source)));
  }
  // An XML file under the upper-case extension is read as a binary file.
  // (Another stem: Windows names are case-blind.)
  WriteFile(folder.path() / "office.BASECONFIG", ReadFile(folder.path() / "home.baseconfig"));
  BaseStation target;
  EXPECT_EQ(kProtocolBadSignatureErr,
            ImportConfigurationFile((folder.path() / "office.BASECONFIG").u16string(), target, true));
}

TEST(ConfigFileOnDisk, ReadIsCappedAndReportsMissingFiles) {
  TempFolder folder;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(kFileOpenErr, ReadConfigFile((folder.path() / "absent.cfg").u16string(), bytes));
  const fs::path big = folder.path() / "big.cfg";
  {
    std::ofstream out(big, std::ios::binary);
    out.seekp(std::streamoff(kMaxConfigFileSize));
    out.put('x');
  }
  EXPECT_EQ(kSizeErr, ReadConfigFile(big.u16string(), bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(kFileOpenErr,
            WriteConfigFile((folder.path() / "no-such-folder" / "x.cfg").u16string(), {1, 2, 3}));
}

TEST(FirmwareFileOnDisk, LargerThanAnyImageIsRefusedUnread) {
  TempFolder folder;
  struct Case {
    const char* name;
    uint64_t size;  // 0: no file
    StatusCode expected;
  } cases[] = {
      {"absent", 0, kFileOpenErr},
      {"one byte", 1, kNoErr},
      {"largest", kMaxFirmwareImageSize, kNoErr},
      {"one byte more", uint64_t(kMaxFirmwareImageSize) + 1, kProtocolBadSizeErr},
      // Sparse: refused on its length alone, never read.
      {"five gigabytes", 5ull << 30, kProtocolBadSizeErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder.path() / (std::string(c.name) + ".bin");
    if (c.size > 0) {
      std::ofstream out(path, std::ios::binary);
      if (c.size > 1) out.seekp(std::streamoff(c.size - 1));
      out.put('x');
    }
    std::vector<uint8_t> bytes = {9};
    EXPECT_EQ(ReadFirmwareFile(path.u16string(), bytes), c.expected);
    if (c.expected == kNoErr)
      EXPECT_EQ(bytes.size(), c.size);
    else
      EXPECT_EQ(bytes, std::vector<uint8_t>{9});  // untouched
  }
}

// A software file is judged before anything is sent (and before the user
// is asked for a password): what the bytes themselves say.
TEST(SoftwareFile, IsCheckedForWhatItsBytesTell) {
  auto headed = [](uint32_t model) {
    std::vector<uint8_t> image(36 + 200, 0x5A);
    std::memset(image.data(), 0, 32);
    std::memcpy(image.data(), "ORBEL-FIRMWARE", 14);
    WriteBE32(image.data() + 16, model);
    WriteBE32(image.data() + image.size() - 4, Adler32Blocked(1, 5000, image.data(), image.size() - 4));
    return image;
  };
  std::vector<uint8_t> damaged = headed(102);
  damaged[100] ^= 1;
  std::vector<uint8_t> archive = {'P', 'K', 3, 4, 0, 0};
  const std::string text = "This is a letter, not software.\n";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t stationModel;
    StatusCode expected;
  } cases[] = {
      {"an image for the station", headed(102), 102, kNoErr},
      {"an image for a station of unknown model", headed(3), 0, kNoErr},
      {"an image naming no model", headed(0), 102, kNoErr},
      {"an image for another model", headed(3), 102, kProtocolIncorrectFirmwareErr},
      {"a damaged image", damaged, 102, kProtocolBadChecksumErr},
      {"an archive", archive, 102, kNoErr},
      {"an empty file", {}, 102, kProtocolBadSignatureErr},
      {"a few bytes", {1, 2, 3}, 102, kProtocolBadSignatureErr},
      {"a text file", std::vector<uint8_t>(text.begin(), text.end()), 102, kProtocolBadChecksumErr},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckSoftwareFile(c.bytes, c.stationModel), c.expected) << c.what;
}

#ifndef _WIN32
// Python's plistlib reads what we write, and we read what it writes.
TEST(ConfigFileOnDisk, ExchangesFilesWithPlistlib) {
  TempFolder folder;
  const fs::path ours = folder.path() / "ours.baseconfig";
  const fs::path theirs = folder.path() / "theirs.baseconfig";
  BaseStation source = MakeStation();
  ASSERT_EQ(kNoErr, ExportConfigurationFile(ours.u16string(), source));
  const std::string command = std::string("/usr/bin/python3 ") + VENTORA_SOURCE_DIR +
                              "/tests/admin-utility/configfiles/plist_exchange.py '" + ours.string() + "' '" +
                              theirs.string() + "'";
  ASSERT_EQ(0, std::system(command.c_str()));

  BaseStation target;
  ASSERT_EQ(kNoErr, ImportConfigurationFile(theirs.u16string(), target, true));
  EXPECT_EQ("From plistlib \xC3\xA5", target.syNm);
  EXPECT_EQ(6u, target.raCh);
  EXPECT_EQ(0xC0A80709u, target.waIP);
  EXPECT_EQ(1, target.raNA);
  EXPECT_EQ(source.raWE, target.raWE);
  EXPECT_EQ(source.acTa.size(), target.acTa.size());
}
#endif

// ---- Snapshot ----

TEST(XMLSnapshot, NamesTheFileAfterStationAndMac) {
  const uint8_t mac[6] = {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16};
  EXPECT_EQ("a_b (000A959D6816).xml", BuildXMLSnapshotFileName("a/b", mac));
  EXPECT_EQ("_ (000A959D6816).xml", BuildXMLSnapshotFileName("", mac));
  EXPECT_EQ("_________ (000A959D6816).xml", BuildXMLSnapshotFileName("\\|/?*\":<>", mac));
  EXPECT_EQ(std::string(32, 'n') + " (000A959D6816).xml", BuildXMLSnapshotFileName(std::string(40, 'n'), mac));
  // 31 bytes, then a two-byte character that would straddle the cut.
  EXPECT_EQ(std::string(31, 'n') + " (000A959D6816).xml",
            BuildXMLSnapshotFileName(std::string(31, 'n') + "\xC3\xA9xyz", mac));
}

TEST(XMLSnapshot, WritesTheChangeReport) {
  TempFolder folder;
  BaseStation unedited = MakeStation();
  BaseStation edited(unedited);
  edited.syNm = "a/b";
  edited.ntSV = "ntp.example.org";
  for (const std::string& base : {folder.path().string(), folder.path().string() + "/"}) {
    ASSERT_EQ(kNoErr, edited.SaveXMLSnapshot(base, unedited));
    const std::vector<uint8_t> written = ReadFile(folder.path() / "a_b (000A959D6816).xml");
    std::vector<uint8_t> report;
    ASSERT_EQ(kNoErr, edited.BuildChangeReport(report, &unedited));
    EXPECT_EQ(report, written);
  }
  EXPECT_EQ(kFileOpenErr, edited.SaveXMLSnapshot((folder.path() / "missing").string(), unedited));
}

// ---- Profiles ----

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDefault_ = gDefaultProfileName;
    gDefaultProfileName = "untitled";
    station_ = MakeStation();
  }
  void TearDown() override { gDefaultProfileName = savedDefault_; }

  std::string Name(int32_t index) {
    std::string name;
    EXPECT_EQ(kNoErr, station_.GetProfileName(index, name));
    return name;
  }
  int32_t StoredCurrent() {
    PLXObject* number = nullptr;
    int32_t value = -1;
    EXPECT_EQ(kNoErr, PLXDictionaryGetValueForKeyText(station_.SettingsPlist(), "currentProfile", -1, &number));
    EXPECT_EQ(kNoErr, PLXNumberGetValue(number, &value));
    return value;
  }

  std::string savedDefault_;
  BaseStation station_;
};

TEST_F(Profiles, UniqueNamesCountCopies) {
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    std::string name;
    station_.MakeUniqueProfileName("", "copy", name);
    names.push_back(name);
    ASSERT_EQ(kNoErr, station_.AddProfileFromCurrentSettings(name.c_str(), nullptr));
  }
  EXPECT_EQ((std::vector<std::string>{"untitled", "untitled copy", "untitled copy 2", "untitled copy 3"}),
            names);
  std::string name;
  station_.MakeUniqueProfileName("Home 2", "", name);
  EXPECT_EQ("Home 2", name);
  ASSERT_EQ(kNoErr, station_.AddProfileFromCurrentSettings("Home 2", nullptr));
  station_.MakeUniqueProfileName("Home 2", "", name);
  EXPECT_EQ("Home 3", name);
}

TEST_F(Profiles, AddSelectRenameDelete) {
  EXPECT_EQ(1, station_.GetProfileCount());
  EXPECT_EQ("Home", Name(0));

  station_.raNm = "Office Net";
  int32_t index = -1;
  ASSERT_EQ(kNoErr, station_.AddProfileFromCurrentSettings("Office", &index));
  EXPECT_EQ(1, index);
  EXPECT_EQ(kNoErr, station_.RenameProfile(1, "Work"));
  EXPECT_EQ("Work", Name(1));
  int32_t found = -1;
  EXPECT_TRUE(station_.FindProfileByName("Work", &found));
  EXPECT_EQ(1, found);
  EXPECT_FALSE(station_.FindProfileByName("Office", nullptr));

  // Back to the first profile without saving: its stored settings return.
  ASSERT_EQ(kNoErr, station_.SelectProfile(0, true));
  EXPECT_EQ("Ventora Net", station_.raNm);
  // Selecting another one saves the present settings into the current one.
  station_.raCh = 3;
  ASSERT_EQ(kNoErr, station_.SelectProfile(1, false));
  EXPECT_EQ("Office Net", station_.raNm);
  EXPECT_EQ(11u, station_.raCh);
  EXPECT_EQ(1u, station_.CurrentProfileIndex());
  EXPECT_EQ(1, StoredCurrent());
  ASSERT_EQ(kNoErr, station_.SelectProfile(0, false));
  EXPECT_EQ(3u, station_.raCh);

  // Duplicate the first, then delete below the current one: the current
  // profile stays current at its new index.
  ASSERT_EQ(kNoErr, station_.SelectProfile(1, false));
  ASSERT_EQ(kNoErr, station_.DuplicateProfile(0, "untitled copy", &index));
  EXPECT_EQ(2, index);
  EXPECT_EQ(3, station_.GetProfileCount());
  EXPECT_EQ(kParamErr, station_.DeleteProfile(1));
  ASSERT_EQ(kNoErr, station_.DeleteProfile(0));
  EXPECT_EQ(0u, station_.CurrentProfileIndex());
  EXPECT_EQ(0, StoredCurrent());
  EXPECT_EQ("Work", Name(0));
  EXPECT_EQ("untitled copy", Name(1));
  EXPECT_EQ(kRangeErr, station_.DeleteProfile(5));
  EXPECT_EQ(kRangeErr, station_.SelectProfile(7, false));
  EXPECT_EQ("Office Net", station_.raNm);

  // Profiles travel in the settings list through a binary file.
  std::vector<uint8_t> file;
  ASSERT_EQ(kNoErr, station_.ExportConfigFile(file));
  BaseStation copy;
  ASSERT_EQ(kNoErr, copy.ImportConfigFile(file.size(), file.data()));
  EXPECT_EQ(2, copy.GetProfileCount());
  std::string name;
  EXPECT_EQ(kNoErr, copy.GetProfileName(1, name));
  EXPECT_EQ("untitled copy", name);
}

TEST_F(Profiles, RefusedWithoutProfilesOrName) {
  BaseStation bare;
  std::string name;
  EXPECT_EQ(0, bare.GetProfileCount());
  EXPECT_EQ(kRangeErr, bare.GetProfileName(0, name));
  EXPECT_EQ(kNoProfilesErr, bare.AddProfileFromCurrentSettings("x", nullptr));
  EXPECT_EQ(kNoProfilesErr, bare.DuplicateProfile(0, "x", nullptr));
  EXPECT_EQ(kNoProfilesErr, bare.RenameProfile(0, "x"));
  EXPECT_EQ(kNoProfilesErr, bare.DeleteProfile(0));
  EXPECT_EQ(kNoProfilesErr, bare.SelectProfile(0, true));
  EXPECT_EQ(kParamErr, bare.ApplyProfile(nullptr));
  EXPECT_EQ(kParamErr, station_.AddProfileFromCurrentSettings(nullptr, nullptr));
  EXPECT_EQ(kParamErr, station_.RenameProfile(0, nullptr));
  EXPECT_EQ(kParamErr, station_.DuplicateProfile(0, nullptr, nullptr));
  EXPECT_EQ(kParamErr, station_.DeleteProfile(0));
}
