// Firmware image checks, raw-image padding and the upload command rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "basestation/core/ConfigMessage.h"
#include "basestation/core/FirmwareImage.h"

namespace {

// Tests the firmware image checks and upload preparation on images built here. HeadedImage lays
// out a headed image with the 14-byte magic at offset 0, big-endian model at 16, version at 20,
// flags at 24 and payload from 32, and SealAdler stores the Adler-32 of everything but the last
// four bytes in those last four. ShortRawImage makes a raw flash image and keeps it in shortened
// form. CheckFirmwareImage reads the header, PrepareFirmwareUpload and PrepareOtherUpload build
// the body to send, and ChooseUploadCommand picks command 3 or 4 by size and archive prefix.
void SealAdler(std::vector<uint8_t>& image) {
  WriteBE32(image.data() + image.size() - 4,
            Adler32Blocked(1, kAdler32DefaultBlock, image.data(), image.size() - 4));
}

std::vector<uint8_t> HeadedImage(size_t payload, uint32_t flags = 0) {
  std::vector<uint8_t> image(kFirmwareMinimumSize + payload, 0);
  std::memcpy(image.data(), "ORBEL-FIRMWARE", 14);
  WriteBE32(image.data() + 16, 102);
  WriteBE32(image.data() + 20, 0x06208007);
  WriteBE32(image.data() + 24, flags);
  for (size_t i = 0; i < payload; ++i) image[32 + i] = uint8_t(i * 7);
  SealAdler(image);
  return image;
}

// A raw flash image stored shortened: leading bytes, then the image's last 8.
std::vector<uint8_t> ShortRawImage(size_t stored) {
  // Only the first stored - 8 bytes and the last 8 are non-zero, so padding the shortened copy
  // with zeros rebuilds exactly the image the checksum was sealed over.
  std::vector<uint8_t> full(kRawFlashImageSize, 0);
  for (size_t i = 0; i + 8 < stored; ++i) full[i] = uint8_t(0x30 + i % 50);
  WriteBE32(full.data() + kRawFlashImageSize - 8, 0x11223344);
  SealAdler(full);
  std::vector<uint8_t> shortened(stored);
  std::copy(full.begin(), full.begin() + (stored - 8), shortened.begin());
  std::copy(full.end() - 8, full.end(), shortened.end() - 8);
  return shortened;
}

TEST(CheckFirmwareImage, ReadsTheHeaderOfAValidImage) {
  std::vector<uint8_t> image = HeadedImage(0);
  // flags starts at 9 and payloadSize at 99 so the test shows they get overwritten; the second
  // call shows every output pointer may be null.
  uint32_t model = 0, version = 0, flags = 9;
  const uint8_t* payload = nullptr;
  size_t payloadSize = 99;
  ASSERT_EQ(CheckFirmwareImage(image.data(), image.size(), &model, &version, &flags, &payload, &payloadSize), 0);
  EXPECT_EQ(model, 102u);
  EXPECT_EQ(version, 0x06208007u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(payload, image.data() + 32);
  EXPECT_EQ(payloadSize, 0u);
  EXPECT_EQ(CheckFirmwareImage(image.data(), image.size(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(CheckFirmwareImage, Refusals) {
  std::vector<uint8_t> good = HeadedImage(10);
  // badSum flips a payload byte without resealing; badMagic changes byte 14 and is resealed, so
  // only its signature is wrong. The 35-byte cut fails on size.
  std::vector<uint8_t> badSum = good;
  badSum[40] ^= 1;
  std::vector<uint8_t> badMagic = good;
  badMagic[14] = '!';  // the magic's own terminator
  SealAdler(badMagic);
  struct Case {
    std::vector<uint8_t> bytes;
    StatusCode expected;
  } cases[] = {
      {std::vector<uint8_t>(good.begin(), good.begin() + 35), kProtocolBadSizeErr},
      {badMagic, kProtocolBadSignatureErr},
      {badSum, kProtocolBadChecksumErr},
  };
  for (const Case& c : cases) {
    uint32_t model = 77;
    EXPECT_EQ(CheckFirmwareImage(c.bytes.data(), c.bytes.size(), &model, nullptr, nullptr, nullptr, nullptr),
              c.expected);
    // A refused image leaves the outputs untouched.
    EXPECT_EQ(model, 77u);
  }
}

// Copies the prepared body into sent while padded, the buffer handed to PrepareFirmwareUpload, is
// still in scope.
StatusCode Prepare(const std::vector<uint8_t>& in, std::vector<uint8_t>& sent) {
  std::vector<uint8_t> padded;
  FirmwareUploadBody body = {};
  StatusCode err = PrepareFirmwareUpload(in.data(), in.size(), padded, &body);
  if (err == 0) sent.assign(body.bytes, body.bytes + body.count);
  return err;
}

TEST(PrepareFirmwareUpload, SendsArchivesAndValidImagesAsTheyAre) {
  // A body starting with PK goes out unchanged, as does a valid headed image; a headed image
  // flagged kFirmwareFlagNoUpload is refused as a bad signature.
  std::vector<uint8_t> archive = {'P', 'K', 3, 4, 0, 0};
  std::vector<uint8_t> image = HeadedImage(64);
  for (const auto& in : {archive, image}) {
    std::vector<uint8_t> sent;
    ASSERT_EQ(Prepare(in, sent), 0);
    EXPECT_EQ(sent, in);
  }
  std::vector<uint8_t> sent;
  EXPECT_EQ(Prepare(HeadedImage(64, kFirmwareFlagNoUpload), sent), kProtocolBadSignatureErr);
  // A headed image with a bad checksum is not given a second chance as raw.
  std::vector<uint8_t> broken = HeadedImage(64);
  broken[50] ^= 0x80;
  EXPECT_EQ(Prepare(broken, sent), kProtocolBadChecksumErr);
}

TEST(PrepareFirmwareUpload, PadsRawImagesTo0x180000) {
  std::vector<uint8_t> sent;
  // 100 stored bytes become kRawFlashImageSize: the first 92 stay in front, the last 8 go to the
  // very end, and everything between is zero.
  std::vector<uint8_t> shortened = ShortRawImage(100);
  ASSERT_EQ(shortened.size(), 100u);
  ASSERT_EQ(Prepare(shortened, sent), 0);
  ASSERT_EQ(sent.size(), kRawFlashImageSize);
  EXPECT_TRUE(std::equal(shortened.begin(), shortened.end() - 8, sent.begin()));
  EXPECT_TRUE(std::equal(shortened.end() - 8, shortened.end(), sent.end() - 8));
  EXPECT_TRUE(std::all_of(sent.begin() + 92, sent.end() - 8, [](uint8_t b) { return b == 0; }));

  // An image already at full size passes through unchanged.
  std::vector<uint8_t> full = ShortRawImage(kRawFlashImageSize);
  ASSERT_EQ(Prepare(full, sent), 0);
  EXPECT_EQ(sent, full);

  // 35 bytes are too short for a header and go the raw way, whose checksum
  // they fail.
  std::vector<uint8_t> tiny = ShortRawImage(35);
  ASSERT_EQ(Prepare(tiny, sent), 0);
  // Flipping one byte breaks the checksum over the rebuilt image.
  tiny[3] ^= 1;
  EXPECT_EQ(Prepare(tiny, sent), kProtocolBadChecksumErr);
}

TEST(PrepareFirmwareUpload, RefusesRawImagesOfImpossibleSizes) {
  std::vector<uint8_t> sent;
  // One byte past kRawFlashImageSize and the tiny sizes 1, 2 and 7 are refused as bad size; a null
  // image of length zero is a parameter error for both preparers.
  std::vector<uint8_t> tooLong = ShortRawImage(kRawFlashImageSize);
  tooLong.push_back(0);
  EXPECT_EQ(Prepare(tooLong, sent), kProtocolBadSizeErr);
  for (size_t n : {1u, 2u, 7u}) {
    std::vector<uint8_t> tiny(n, 0);
    EXPECT_EQ(Prepare(tiny, sent), kProtocolBadSizeErr) << n;
  }
  std::vector<uint8_t> padded;
  FirmwareUploadBody body;
  EXPECT_EQ(PrepareFirmwareUpload(nullptr, 0, padded, &body), kProtocolBadParamErr);
  EXPECT_EQ(PrepareOtherUpload(nullptr, 0, &body), kProtocolBadParamErr);
}

// The image is read once: the body checksum for the request's header comes
// out of the same pass that proves the image, and must be the checksum of
// exactly the bytes that go out.
TEST(PrepareFirmwareUpload, GivesTheChecksumAndModelOfWhatIsSent) {
  // Images of kOtherUploadThreshold bytes or more go through PrepareOtherUpload. The body checksum
  // must equal Adler32Blocked over exactly body.bytes, and model is 102 only for headed images
  // that pass the check, so the checksum-broken big image and the raw and archive bodies report 0.
  std::vector<uint8_t> archive = {'P', 'K', 3, 4};
  archive.resize(7001, 0xA5);
  std::vector<uint8_t> bigHeaded = HeadedImage(kOtherUploadThreshold);
  std::vector<uint8_t> bigBroken = bigHeaded;
  bigBroken[100] ^= 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    bool other;  // command 4
    uint32_t model;
  } cases[] = {
      {"archive", archive, false, 0},
      {"headed", HeadedImage(10000), false, 102},
      {"empty headed", HeadedImage(0), false, 102},
      {"short raw", ShortRawImage(5000), false, 0},
      {"whole raw", ShortRawImage(kRawFlashImageSize), false, 0},
      {"big headed", bigHeaded, true, 102},
      {"big, checksum wrong", bigBroken, true, 0},
      {"big, no header", std::vector<uint8_t>(kOtherUploadThreshold, 0x11), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> padded;
    FirmwareUploadBody body = {};
    ASSERT_EQ(c.other ? PrepareOtherUpload(c.image.data(), c.image.size(), &body)
                      : PrepareFirmwareUpload(c.image.data(), c.image.size(), padded, &body),
              0);
    EXPECT_EQ(body.checksum, Adler32Blocked(1, kAdler32DefaultBlock, body.bytes, body.count));
    EXPECT_EQ(body.model, c.model);
  }
}

// A non-archive of kOtherUploadThreshold bytes or more is command 4; one byte shorter, or starting
// with PK at any size, is command 3.
TEST(ChooseUploadCommand, BigNonArchivesGoOutAsOtherUploads) {
  std::vector<uint8_t> big(kOtherUploadThreshold, 0x11);
  EXPECT_EQ(ChooseUploadCommand(big.data(), big.size()), 4u);
  EXPECT_EQ(ChooseUploadCommand(big.data(), big.size() - 1), 3u);
  big[0] = 'P';
  big[1] = 'K';
  EXPECT_EQ(ChooseUploadCommand(big.data(), big.size() + 0), 3u);
  EXPECT_EQ(ChooseUploadCommand("PK", 2), 3u);
}

}  // namespace
