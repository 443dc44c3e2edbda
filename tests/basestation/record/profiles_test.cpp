// Profiles in the settings list: creation, repair of malformed lists,
// saving, copying, the Prof value, the event log and the export record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/PropertyListFormat.h"
#include "plist_support.h"

namespace {

// A settings list written as the station would send it.
std::vector<uint8_t> ProfBytes(const char* xmlBody) {
  // Wraps the body in the XML header and plist element so ParseDocument sees a complete document.
  std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") +
                    xmlBody + "\n</plist>\n";
  // The plain parse (option 0) followed by a "plxz" write (option 2) yields the packed form that
  // Prof takes.
  PLXObject* object = ParseDocument(std::vector<uint8_t>(doc.begin(), doc.end()), 0);
  EXPECT_NE(object, nullptr) << xmlBody;
  std::vector<uint8_t> bytes = WriteDocument(object, 2);
  PLXRelease(object);
  return bytes;
}

// Swaps gDefaultProfileName for the lifetime of the object and restores the saved name in the
// destructor, so later tests see the original name.
struct DefaultName {
  explicit DefaultName(const char* name) : saved(gDefaultProfileName) { gDefaultProfileName = name; }
  ~DefaultName() { gDefaultProfileName = saved; }
  std::string saved;
};

}  // namespace

TEST(Profiles, SelectCreatesTheFirstProfile) {
  DefaultName name("untitled");
  BaseStation s;
  s.syNm = "Home";
  ASSERT_EQ(s.SelectCurrentProfile(), kNoErr);
  PLXObject* root = s.SettingsPlist();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(CountOf(root), 2);
  EXPECT_EQ(NumberOf(Lookup(root, {"currentProfile"})), 0);
  PLXObject* profiles = Lookup(root, {"profiles"});
  ASSERT_EQ(CountOf(profiles), 1);
  PLXObject* first = nullptr;
  ASSERT_EQ(PLXArrayGetValueAtIndex(profiles, 0, &first), kNoErr);
  EXPECT_EQ(StringOf(Lookup(first, {"name"})), "untitled");
  EXPECT_EQ(StringOf(Lookup(first, {"syNm"})), "Home");
  EXPECT_EQ(NumberOf(Lookup(first, {"raKT"})), 3600);
  EXPECT_NE(Lookup(first, {"syPW"}), nullptr);
  EXPECT_EQ(StringOf(Lookup(first, {"laIP"})), "0.0.0.0");
  for (const char* absent : {"Prof", "ctim", "evtL", "ntpC", "laMA"}) {
    EXPECT_EQ(Lookup(first, {absent}), nullptr) << absent;
  }
  EXPECT_EQ(s.CurrentProfileIndex(), 0u);
  EXPECT_FALSE(s.SettingsPresent());
  std::vector<uint8_t> bytes;
  EXPECT_EQ(s.GetPropertyBytes(FourCC("Prof"), bytes), kSettingsAbsentErr);
}

// Setting Prof marks the settings as present and takes currentProfile 1. Reading it back gives
// "plxz" bytes whose content equals the input under PLXEqual, with no byte-for-byte match
// required. A station never given settings reports kNotFoundErr, not kSettingsAbsentErr.
TEST(Profiles, ProfRoundTripsThroughBytes) {
  BaseStation s;
  std::vector<uint8_t> in = ProfBytes(
      "<dict><key>currentProfile</key><integer>1</integer><key>profiles</key><array>"
      "<dict><key>name</key><string>home</string><key>syNm</key><string>A</string></dict>"
      "<dict><key>name</key><string>away</string></dict></array></dict>");
  ASSERT_EQ(s.SetPropertyBytes(FourCC("Prof"), in.size(), in.data()), kNoErr);
  EXPECT_TRUE(s.SettingsPresent());
  EXPECT_EQ(s.CurrentProfileIndex(), 1u);
  std::vector<uint8_t> out;
  ASSERT_EQ(s.GetPropertyBytes(FourCC("Prof"), out), kNoErr);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(std::memcmp(out.data(), "plxz", 4), 0);
  PLXObject* a = ParseDocument(in, 2);
  PLXObject* b = ParseDocument(out, 2);
  EXPECT_EQ(PLXEqual(a, b), kNoErr);
  PLXRelease(a);
  PLXRelease(b);
  BaseStation empty;
  EXPECT_EQ(empty.GetPropertyBytes(FourCC("Prof"), out), kNotFoundErr);
}

// Lists from a station or a file that do not have the expected shape are
// mended, never trusted: copies must not fail and the current index must
// name a profile.
TEST(Profiles, MalformedListsAreMended) {
  struct Case {
    const char* body;
    StatusCode status;
    int32_t profiles;
    uint32_t current;
  } cases[] = {
      {"<array><string>x</string></array>", kTypeErr, 1, 0},
      {"<dict><key>profiles</key><string>x</string></dict>", kNoErr, 1, 0},
      {"<dict><key>profiles</key><array/></dict>", kNoErr, 1, 0},
      {"<dict><key>profiles</key><array><integer>3</integer></array></dict>", kNoErr, 1, 0},
      {"<dict><key>profiles</key><array><dict/><dict/></array>"
       "<key>currentProfile</key><integer>5</integer></dict>",
       kNoErr, 2, 0},
      {"<dict><key>profiles</key><array><dict/><dict/></array>"
       "<key>currentProfile</key><integer>-1</integer></dict>",
       kNoErr, 2, 0},
      {"<dict><key>profiles</key><array><dict/><dict/></array>"
       "<key>currentProfile</key><string>1</string></dict>",
       kNoErr, 2, 0},
      {"<dict><key>profiles</key><array><dict/><integer>1</integer></array>"
       "<key>currentProfile</key><integer>1</integer></dict>",
       kNoErr, 2, 1},
  };
  // Covers several shapes. A root that is not a dictionary returns kTypeErr but still leaves one
  // profile. A profiles value that is not an array, an empty array, or an array without
  // dictionaries each end with one profile. A current index of 5, -1 or a string resets to 0. A
  // two-entry list with a non-dictionary second entry keeps a count of 2 and index 1.
  for (const Case& c : cases) {
    BaseStation s;
    std::vector<uint8_t> bytes = ProfBytes(c.body);
    EXPECT_EQ(s.SetPropertyBytes(FourCC("Prof"), bytes.size(), bytes.data()), c.status) << c.body;
    EXPECT_EQ(CountOf(s.ProfilesArray()), c.profiles) << c.body;
    EXPECT_EQ(s.CurrentProfileIndex(), c.current) << c.body;
    // Copying and saving must succeed on both the copy and the original once the list has been
    // mended.
    BaseStation copy(s);
    EXPECT_EQ(copy.CurrentProfileIndex(), c.current) << c.body;
    EXPECT_EQ(copy.SaveCurrentProfile(), kNoErr) << c.body;
    EXPECT_EQ(s.SaveCurrentProfile(), kNoErr) << c.body;
  }
  BaseStation s;
  // A "plxz" prefix followed by bytes that do not form a document is refused and recorded as
  // refused. SettingsPresent stays false, yet a profile array still exists.
  const uint8_t junk[] = {'p', 'l', 'x', 'z', 0, 0, 0, 9, 1, 2, 3};
  EXPECT_NE(s.SetPropertyBytes(FourCC("Prof"), sizeof junk, junk), kNoErr);
  EXPECT_TRUE(s.WasPropertyRefused(FourCC("Prof")));
  EXPECT_FALSE(s.SettingsPresent());
  EXPECT_NE(s.ProfilesArray(), nullptr);
}

// With no settings, both SaveCurrentProfile and PrepareForWrite return kNoProfilesErr. After
// loading, saving writes the current members into profile 1 only. It keeps that profile's name
// "away" and leaves profile 0 without syNm.
TEST(Profiles, SaveRebuildsTheCurrentProfile) {
  BaseStation s;
  EXPECT_EQ(s.SaveCurrentProfile(), kNoProfilesErr);
  EXPECT_EQ(s.PrepareForWrite(), kNoProfilesErr);
  std::vector<uint8_t> in = ProfBytes(
      "<dict><key>currentProfile</key><integer>1</integer><key>profiles</key><array>"
      "<dict><key>name</key><string>home</string></dict>"
      "<dict><key>name</key><string>away</string></dict></array></dict>");
  ASSERT_EQ(s.SetSettingsPlist(in.data(), in.size()), kNoErr);
  s.syNm = "Travel";
  ASSERT_EQ(s.SaveCurrentProfile(), kNoErr);
  PLXObject* second = nullptr;
  ASSERT_EQ(PLXArrayGetValueAtIndex(s.ProfilesArray(), 1, &second), kNoErr);
  EXPECT_EQ(StringOf(Lookup(second, {"name"})), "away");
  EXPECT_EQ(StringOf(Lookup(second, {"syNm"})), "Travel");
  PLXObject* first = nullptr;
  ASSERT_EQ(PLXArrayGetValueAtIndex(s.ProfilesArray(), 0, &first), kNoErr);
  EXPECT_EQ(Lookup(first, {"syNm"}), nullptr);

  // BuildProfile refuses a null name and a null result pointer alike.
  EXPECT_EQ(s.BuildProfile(nullptr, &first), kParamErr);
  EXPECT_EQ(s.BuildProfile("x", nullptr), kParamErr);
}

// The global flag is saved and restored around the test. With the flag set, PrepareForWrite sets
// VAU_ to 1 and stamps ctim with a current time.
TEST(Profiles, PrepareForWriteMarksAndStamps) {
  uint8_t saved = gWrittenByAdminUtility;
  gWrittenByAdminUtility = 1;
  BaseStation s;
  ASSERT_EQ(s.SelectCurrentProfile(), kNoErr);
  ASSERT_EQ(s.PrepareForWrite(), kNoErr);
  EXPECT_EQ(s.VAU_, 1);
  EXPECT_GT(s.ctim, 500000000u);  // well after 2017
  gWrittenByAdminUtility = saved;
}

// Copy construction duplicates the settings list: the pointers differ while the contents are
// equal, and saving a change in the copy leaves the original's list unchanged. Assignment behaves
// the same way. Self-assignment keeps index 1, and assigning from a station without settings drops
// the list, so saving then fails.
TEST(Profiles, CopyIsDeepAndIndependent) {
  BaseStation s;
  s.syNm = "Base";
  std::vector<uint8_t> in = ProfBytes(
      "<dict><key>currentProfile</key><integer>1</integer><key>profiles</key><array>"
      "<dict><key>name</key><string>a</string></dict><dict><key>name</key><string>b</string></dict>"
      "</array></dict>");
  ASSERT_EQ(s.SetSettingsPlist(in.data(), in.size()), kNoErr);
  BaseStation copy(s);
  EXPECT_NE(copy.SettingsPlist(), s.SettingsPlist());
  EXPECT_EQ(PLXEqual(copy.SettingsPlist(), s.SettingsPlist()), kNoErr);
  EXPECT_EQ(copy.CurrentProfileIndex(), 1u);
  EXPECT_TRUE(copy.SettingsPresent());
  EXPECT_EQ(copy.syNm, "Base");
  EXPECT_EQ(copy.CompareSettings(s, nullptr), kNoErr);
  copy.syNm = "Changed";
  ASSERT_EQ(copy.SaveCurrentProfile(), kNoErr);
  EXPECT_NE(PLXEqual(copy.SettingsPlist(), s.SettingsPlist()), kNoErr);

  BaseStation assigned;
  assigned = s;
  EXPECT_EQ(PLXEqual(assigned.SettingsPlist(), s.SettingsPlist()), kNoErr);
  BaseStation& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.CurrentProfileIndex(), 1u);
  BaseStation none;
  assigned = none;
  EXPECT_EQ(assigned.SettingsPlist(), nullptr);
  EXPECT_EQ(assigned.SaveCurrentProfile(), kNoProfilesErr);
}

// Each line is a "YYYY-MM-DD hh:mm:ss" date, three numbers, and text running to the end, commas
// included. The year is stored minus 1900 (2006 gives 106) and the month from zero (03 gives 2).
// In this document the third line ends reading with kNoErr, so the fourth is never stored.
TEST(EventLog, LinesFromTheStation) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>entries</key><array>"
      "<string>2006-03-04 05:06:07,1,22,333,link up, port 1</string>"
      "<string>2006-03-04 05:06:08,4,5,6,second</string>"
      "<string>only,three,commas,here</string>"
      "<string>2006-03-04 05:06:09,1,1,1,never read</string>"
      "</array></dict>\n</plist>\n";
  BaseStation s;
  ASSERT_EQ(s.SetPropertyBytes(FourCC("evtL"), doc.size(), doc.data()), kNoErr);
  ASSERT_EQ(s.evtL.size(), 2u);
  const EventLogEntry& e = s.evtL[0];
  EXPECT_EQ(e.year, 106);
  EXPECT_EQ(e.month, 2);
  EXPECT_EQ(e.day, 4);
  EXPECT_EQ(e.hour, 5);
  EXPECT_EQ(e.minute, 6);
  EXPECT_EQ(e.second, 7);
  EXPECT_EQ(e.numbers[0], 1u);
  EXPECT_EQ(e.numbers[1], 22u);
  EXPECT_EQ(e.numbers[2], 333u);
  EXPECT_STREQ(e.text, "link up, port 1");

  std::string badDate =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>entries</key><array>"
      "<string>2006-03-04 05:06:07,1,2,3,kept</string><string>2006/03/04 05:06:07,1,2,3,x</string>"
      "</array></dict>\n</plist>\n";
  // Here a slash-separated date yields status -26 while keeping the entry read before it.
  EXPECT_EQ(s.SetPropertyBytes(FourCC("evtL"), badDate.size(), badDate.data()), -26);
  EXPECT_EQ(s.evtL.size(), 1u);
  std::string longText =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>entries</key><array>"
      "<string>2006-03-04 05:06:07,1,2,3," + std::string(200, 't') + "</string></array></dict>\n</plist>\n";
  // Text longer than the entry buffer is cut to the buffer size minus one, leaving room for the
  // terminator.
  ASSERT_EQ(s.SetPropertyBytes(FourCC("evtL"), longText.size(), longText.data()), kNoErr);
  EXPECT_EQ(std::strlen(s.evtL[0].text), sizeof s.evtL[0].text - 1);
}

// The export record gains a 32-byte "ORBEL-CONFIG" header that must match the expected bytes
// exactly. syPW is left out of the exported properties, while syAP and raCr are written.
TEST(Export, HeaderAndProperties) {
  BaseStation s;
  s.syAP = 3;
  s.syPW = "secret";
  s.raCr = "pass phrase";
  ASSERT_EQ(s.SelectCurrentProfile(), kNoErr);
  PLXObject* dict = nullptr;
  ASSERT_EQ(PLXCreateWithFormat(0, &dict, "{}"), kNoErr);
  ASSERT_EQ(s.ExportConfigRecord(dict), kNoErr);
  PLXObject* header = Lookup(dict, {"ORBEL-CONFIG"});
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(PLXDataGetBytes(header, &bytes, &length), kNoErr);
  const uint8_t expected[32] = {'O', 'R', 'B', 'E', 'L', '-', 'C', 'O', 'N', 'F', 'I', 'G', 0, 0, 0, 0,
                                0,   0,   0,   3,   0,   0,   0,   2,   0,   0,   0,   0,   0, 0, 0, 0};
  ASSERT_EQ(length, 32u);
  EXPECT_EQ(std::memcmp(bytes, expected, 32), 0);
  EXPECT_EQ(Lookup(dict, {"syPW"}), nullptr);
  EXPECT_EQ(NumberOf(Lookup(dict, {"syAP"})), 3);
  EXPECT_NE(Lookup(dict, {"raCr"}), nullptr);
  PLXRelease(dict);
}
