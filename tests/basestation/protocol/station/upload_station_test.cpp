// Firmware and other uploads against the simulated station: what goes out
// for each image form, the restart on a second connection, and refusals.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ProtocolClock.h"
#include "StationControl.h"
#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/net/Sockets.h"

namespace {

const char kPassword[] = "sesame";

std::string Sha1Hex(const std::vector<uint8_t>& bytes) {
  uint8_t digest[SHA_DIGEST_LENGTH];
  SHA1(bytes.data(), bytes.size(), digest);
  return StationControl::Hex(std::vector<uint8_t>(digest, digest + sizeof digest));
}

void Seal(std::vector<uint8_t>& image) {
  WriteBE32(image.data() + image.size() - 4, Adler32Blocked(1, 5000, image.data(), image.size() - 4));
}

std::vector<uint8_t> Headed(size_t payload, uint32_t flags = 0, uint32_t model = 102) {
  std::vector<uint8_t> image(36 + payload, 0);
  std::memcpy(image.data(), "ORBEL-FIRMWARE", 14);
  WriteBE32(image.data() + 16, model);
  WriteBE32(image.data() + 20, 0x06208000);
  WriteBE32(image.data() + 24, flags);
  for (size_t i = 0; i < payload; ++i) image[32 + i] = uint8_t(i * 13 + 1);
  Seal(image);
  return image;
}

// The full raw flash image and its shortened stored form.
void RawImage(size_t stored, std::vector<uint8_t>& full, std::vector<uint8_t>& shortened) {
  full.assign(kRawFlashImageSize, 0);
  for (size_t i = 0; i + 8 < stored; ++i) full[i] = uint8_t(0x41 + i % 26);
  WriteBE32(full.data() + kRawFlashImageSize - 8, 0xCAFEF00D);
  Seal(full);
  shortened.assign(full.begin(), full.begin() + (stored - 8));
  shortened.insert(shortened.end(), full.end() - 8, full.end());
}

class Session {
 public:
  Session() { EXPECT_EQ(ConfigSessionCreate(kConfigSessionStream, 0, &s), 0); }
  ~Session() { ConfigSessionDestroy(s); }
  ConfigSession* s = nullptr;
};

// An upload with command 3 (the firmware checks first) or command 4 (the
// bytes as they are), the station restarted after it.
StatusCode Upload(ConfigSession* session, uint32_t command, int32_t timeoutMs, const std::vector<uint8_t>& image) {
  const std::string host = StationControl::Host();
  if (command == 3)
    return ConfigSessionUploadFirmware(session, kConfigOptionRestart, timeoutMs, host.c_str(), kPassword,
                                       uint32_t(image.size()), image.data());
  return ConfigSessionUploadImage(session, kConfigOptionRestart, timeoutMs, host.c_str(), kPassword,
                                  uint32_t(image.size()), image.data());
}

// The simulated station's record as an upload is given it; model 0: the
// record does not know the station's model.
BaseStation UploadRecord(uint32_t model) {
  BaseStation record;
  record.m_accessPassword = kPassword;
  record.syAP = model;
  EXPECT_EQ(record.AddAddressText("127.0.0.1", StationControl::Port()), 0);
  return record;
}

std::vector<std::string> ActionCodes() {
  std::vector<std::string> codes;
  for (const StationEvent& e : StationControl::Log("action")) codes.push_back(e.Field("code"));
  return codes;
}

TEST(StationUpload, EveryFirmwareFormGoesOutAsCommand3) {
  std::vector<uint8_t> fullRaw, shortRaw, exactRaw, unused;
  RawImage(100, fullRaw, shortRaw);
  RawImage(kRawFlashImageSize, exactRaw, unused);
  std::vector<uint8_t> archive = {'P', 'K', 3, 4};
  archive.resize(5000, 0x5A);
  std::vector<uint8_t> headed = Headed(3000);
  // Encrypted in several slices, the last one ending inside a block.
  std::vector<uint8_t> longHeaded = Headed(3 * 65536 + 5);
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    std::vector<uint8_t> sent;
    uint32_t options;
    std::vector<std::string> actions;
  } cases[] = {
      {"headed", headed, headed, kConfigOptionRestart, {"acRB"}},
      {"archive", archive, archive, kConfigOptionAfterUploadRN | kConfigOptionRestart, {"acRN", "acRB"}},
      {"short raw", shortRaw, fullRaw, kConfigOptionRestart, {"acRB"}},
      {"whole raw", exactRaw, exactRaw, kConfigOptionAfterUploadRN, {"acRN"}},
      {"no restart", headed, headed, 0, {}},
      {"long", longHeaded, longHeaded, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset();
    Session session;
    ASSERT_EQ(ConfigSessionUploadFirmware(session.s, c.options, 30000, StationControl::Host().c_str(), kPassword,
                                          uint32_t(c.image.size()), c.image.data()),
              0);
    std::vector<StationEvent> uploads = StationControl::Log("upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Field("command"), "3");
    EXPECT_EQ(uploads[0].Field("size"), std::to_string(c.sent.size()));
    EXPECT_EQ(uploads[0].Field("sha1"), Sha1Hex(c.sent));
    EXPECT_EQ(ActionCodes(), c.actions);
    // The restart goes over a second, again encrypted, connection.
    size_t connections = c.actions.empty() ? 1 : 2;
    EXPECT_EQ(StationControl::Log("connect").size(), connections);
    EXPECT_EQ(StationControl::Log("kx").size(), connections);
  }
}

TEST(StationUpload, BigImagesGoOutAsCommand4) {
  StationControl::Reset();
  std::vector<uint8_t> image(kOtherUploadThreshold, 0x77);
  ASSERT_EQ(ChooseUploadCommand(image.data(), image.size()), uint32_t(kConfigCommandOtherUpload));
  Session session;
  ASSERT_EQ(ConfigSessionUploadImage(session.s, kConfigOptionRestart, 30000, StationControl::Host().c_str(),
                                     kPassword, uint32_t(image.size()), image.data()),
            0);
  std::vector<StationEvent> uploads = StationControl::Log("upload");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].Field("command"), "4");
  EXPECT_EQ(uploads[0].Field("sha1"), Sha1Hex(image));
  EXPECT_EQ(ActionCodes(), std::vector<std::string>{"acRB"});
}

TEST(StationUpload, RefusedImagesNeverReachTheStation) {
  std::vector<uint8_t> broken = Headed(100);
  broken[40] ^= 1;
  std::vector<uint8_t> tooLong(kRawFlashImageSize + 1, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    StatusCode expected;
  } cases[] = {
      {"not for upload", Headed(100, kFirmwareFlagNoUpload), kProtocolBadSignatureErr},
      {"bad checksum", broken, kProtocolBadChecksumErr},
      {"raw too long", tooLong, kProtocolBadSizeErr},
      {"tiny", std::vector<uint8_t>(5, 1), kProtocolBadSizeErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset();
    Session session;
    EXPECT_EQ(ConfigSessionUploadFirmware(session.s, kConfigOptionRestart, 30000, StationControl::Host().c_str(),
                                          kPassword, uint32_t(c.image.size()), c.image.data()),
              c.expected);
    EXPECT_TRUE(StationControl::Log().empty());
  }
}

TEST(StationUpload, StationRefusalsAndSilence) {
  std::vector<uint8_t> image = Headed(500);
  StationControl::Reset("reject_firmware=true");
  {
    Session session;
    EXPECT_EQ(ConfigSessionUploadFirmware(session.s, kConfigOptionRestart, 30000, StationControl::Host().c_str(),
                                          kPassword, uint32_t(image.size()), image.data()),
              kProtocolIncorrectFirmwareErr);
    EXPECT_TRUE(ActionCodes().empty());
    EXPECT_EQ(StationControl::Log("connect").size(), 1u);
  }
  StationControl::Reset();
  {
    Session session;
    EXPECT_EQ(ConfigSessionUploadFirmware(session.s, kConfigOptionRestart, 30000, StationControl::Host().c_str(),
                                          "wrong", uint32_t(image.size()), image.data()),
              kProtocolBadPasswordErr);
  }
  // A station that never answers an upload does not hold the caller for
  // ever: the wait for its flash write ends (300 ms on a clock sped up 1000
  // times). One that hangs up in that wait ends it at once, on the real
  // clock: nothing more can come.
  struct Silent {
    const char* name;
    uint32_t clockSpeedup;
    uint32_t stallSeconds;
    StatusCode expected;
  } silent[] = {
      {"never answers", 1000, 30, kSocketWaitErr},
      {"hangs up", 1, 0, kSocketClosedErr},
  };
  for (const Silent& c : silent) {
    SCOPED_TRACE(c.name);
    StationControl::Reset("stall=[3] stall_seconds=" + std::to_string(c.stallSeconds));
    ProtocolClock clock(c.clockSpeedup);
    Session session;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConfigSessionUploadFirmware(session.s, kConfigOptionRestart, 1000, StationControl::Host().c_str(),
                                          kPassword, uint32_t(image.size()), image.data()),
              c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(ActionCodes().empty());
  }
  // Nor does one that stops taking the image in part-way: the send ends
  // within the call's time-out once nothing more goes out.
  std::vector<uint8_t> big = Headed(12 * 1024 * 1024);
  for (const char* command : {"3", "4"}) {
    SCOPED_TRACE(command);
    StationControl::Reset(std::string("stop_reading={\"") + command + "\":1048576} stall_seconds=30");
    Session session;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Upload(session.s, command[0] == '3' ? 3 : 4, 1000, big), kSocketWaitErr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(StationControl::Log("stop-reading").size(), 1u);
    EXPECT_TRUE(ActionCodes().empty());
  }
}

// A station answers an upload only once its flash is written. The caller's
// own time-out (300 ms here) bounds each wait of the send, not that one: on
// a clock sped up 60 times the station's 1.5 s stand for a minute and a
// half, and the wait for five seconds.
TEST(StationUpload, AStationSlowToWriteItsFlashStillGetsItsRestart) {
  ProtocolClock fast(60);
  std::vector<uint8_t> headed = Headed(500);
  std::vector<uint8_t> big(kOtherUploadThreshold, 0x33);
  for (uint32_t command : {3u, 4u}) {
    SCOPED_TRACE(command);
    StationControl::Reset("refuse_after_restart=0 reply_delay={\"" + std::to_string(command) + "\":1.5}");
    Session session;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Upload(session.s, command, 300, command == 3 ? headed : big), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    std::vector<StationEvent> uploads = StationControl::Log("upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Field("command"), std::to_string(command));
    EXPECT_EQ(ActionCodes(), std::vector<std::string>{"acRB"});
  }
}

// A station that answers the upload a byte at a time still ends it within
// the flash wait and the time of any operation: eight minutes, two seconds on
// a clock sped up 240 times. One that answers the restart after it so ends
// it within the restart's own bound: three minutes, two seconds on a clock
// sped up 90 times, where its two elements would take 16 s. One whose answer
// to the restart never ends is not read on, even on the real clock.
TEST(StationUpload, AnUploadWhoseAnswersTrickleEndsWithinItsBound) {
  const std::vector<uint8_t> image = Headed(200);
  const struct {
    const char* name;
    const char* switches;
    const char* started;
    StatusCode expected;
    uint32_t clock;
  } cases[] = {
      {"the upload's answer trickles", "trickle={\"3\":0.1}", "trickle", kSocketWaitErr, 240},
      {"the restart's answer trickles", "trickle={\"21\":0.5}", "trickle", kSocketWaitErr, 90},
      {"the restart's answer never ends", "endless_reply=true", "endless", kSizeErr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolClock fast(c.clock);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    BaseStation record = UploadRecord(102);
    Session session;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConfigSessionUploadFirmwareToStation(session.s, &record, uint32_t(image.size()), image.data(),
                                                   kConfigOptionRestart, 30000),
              c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(StationControl::Log(c.started).size(), 1u);
  }
}

// A station whose own status falls in the library's range of refused
// settings fails the upload with a status of no refused setting: in the
// upload's reply, or in the restart's, for the whole restart or its element.
TEST(StationUpload, AStationsNumberInTheRefusalRangeFailsTheUpload) {
  const std::vector<uint8_t> image = Headed(200);
  const struct {
    const char* name;
    const char* switches;
    bool uploaded;
  } cases[] = {
      {"the upload's reply", "header_status={\"3\":-6950}", false},
      {"the restart's reply", "header_status={\"21\":-6950}", true},
      {"the restart element", "element_status={\"61635242\":-6950}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StationControl::Reset(std::string("refuse_after_restart=0 ") + c.switches);
    BaseStation record = UploadRecord(102);
    Session session;
    EXPECT_EQ(ConfigSessionUploadFirmwareToStation(session.s, &record, uint32_t(image.size()), image.data(),
                                                   kConfigOptionRestart, 30000),
              kStationStatusClashErr);
    EXPECT_EQ(StationControl::Log("upload").size(), c.uploaded ? 1u : 0u);
    EXPECT_TRUE(ActionCodes().empty());
  }
  // The restart on its own, too.
  for (const char* switches : {"header_status={\"21\":-6950}", "element_status={\"61635242\":-6950}"}) {
    SCOPED_TRACE(switches);
    StationControl::Reset(switches);
    Session session;
    EXPECT_EQ(ConfigSessionSendRestart(session.s, 0, 5000, StationControl::Host().c_str(), kPassword),
              kStationStatusClashErr);
    EXPECT_TRUE(ActionCodes().empty());
  }
}

// A record that does not know its station's model has the upload ask the
// station, within the upload's own bound of eight minutes (16 s on a clock
// sped up 30 times). The station trickles its answer until the question's
// three minutes (6 s) are spent, takes four and a half minutes (9 s) to
// write its flash and a minute and a half (3 s) to answer the restart: nine
// minutes in all, so the upload ends at its bound. Asked under a bound of
// its own, the question would have left the upload eight minutes more, in
// which it would have ended with success after eleven.
TEST(StationUpload, AskingTheStationItsModelIsPartOfTheUploadsBound) {
  const std::vector<uint8_t> image = Headed(200);
  ProtocolClock fast(30);
  StationControl::Reset("refuse_after_restart=0 trickle={\"20\":1,\"21\":0.1} reply_delay={\"3\":9}");
  BaseStation record = UploadRecord(0);
  Session session;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConfigSessionUploadFirmwareToStation(session.s, &record, uint32_t(image.size()), image.data(),
                                                 kConfigOptionRestart, 30000),
            kSocketWaitErr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  std::vector<std::string> trickled;
  for (const StationEvent& e : StationControl::Log("trickle")) trickled.push_back(e.Field("command"));
  EXPECT_EQ(trickled, (std::vector<std::string>{"20", "21"}));
  EXPECT_EQ(StationControl::Log("upload").size(), 1u);
}

TEST(StationUpload, AnImageForAnotherModelIsRefused) {
  // The simulated station is model 102.
  struct Case {
    const char* name;
    uint32_t recordModel;  // what the record knows; 0: nothing
    uint32_t imageModel;   // what the image's header names; 0: nothing
    const char* station;   // "": says its model; "none": has none; else switches
    StatusCode expected;
    bool asked;            // the station was asked its model
  } cases[] = {
      {"same model, known", 102, 102, "", 0, false},
      {"other model, known", 3, 102, "", kProtocolIncorrectFirmwareErr, false},
      {"same model, asked", 0, 102, "", 0, true},
      {"other model, asked", 0, 3, "", kProtocolIncorrectFirmwareErr, true},
      {"image names no model", 3, 0, "", 0, false},
      // A station that cannot tell gets the image as before.
      {"station has no model", 0, 3, "none", 0, true},
      {"station answers the question badly", 0, 3, "corrupt_checksum=[20]", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string station = c.station;
    StationControl::Reset("refuse_after_restart=0 " + (station == "none" ? std::string() : station));
    if (station == "none") StationControl::Remove("syAP");
    BaseStation record = UploadRecord(c.recordModel);
    std::vector<uint8_t> image = Headed(200, 0, c.imageModel);
    Session session;
    EXPECT_EQ(ConfigSessionUploadFirmwareToStation(session.s, &record, uint32_t(image.size()), image.data(),
                                                   kConfigOptionRestart, 30000),
              c.expected);
    EXPECT_EQ(StationControl::Log("upload").size(), c.expected == 0 ? 1u : 0u);
    EXPECT_EQ(ActionCodes().empty(), c.expected != 0);
    bool asked = false;
    for (const StationEvent& e : StationControl::Log("request")) asked = asked || e.Field("command") == "20";
    EXPECT_EQ(asked, c.asked);
  }

  // Larger than any station takes: refused before anything is sent.
  StationControl::Reset();
  std::vector<uint8_t> huge(kMaxFirmwareImageSize + 1, 0x55);
  BaseStation record = UploadRecord(0);
  Session session;
  EXPECT_EQ(ConfigSessionUploadFirmwareToStation(session.s, &record, uint32_t(huge.size()), huge.data(),
                                                 kConfigOptionRestart, 30000),
            kProtocolBadSizeErr);
  EXPECT_TRUE(StationControl::Log().empty());
}

}  // namespace
