// The "plxz" container: layout, round trips, and containers whose header or
// stream cannot be trusted.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "PlistXMLTestSupport.h"
#include "basestation/core/PropertyListContainer.h"

namespace {

// Compresses a payload through PLXCompressData and copies the container into a string. The buffer
// the call returns is released with std::free only after the copy is made.
std::string Pack(const std::string& payload) {
  uint8_t* out = nullptr;
  size_t length = 0;
  EXPECT_EQ(PLXCompressData(payload.data(), payload.size(), &out, &length), kNoErr);
  std::string packed(reinterpret_cast<char*>(out), length);
  std::free(out);
  return packed;
}

// Returns the status of PLXDecompressData unchanged, so tests can compare it with an exact
// expected code. *payload is assigned only when the call succeeds.
StatusCode Unpack(const std::string& packed, std::string* payload) {
  uint8_t* out = nullptr;
  size_t length = 0;
  StatusCode err = PLXDecompressData(packed.data(), packed.size(), &out, &length);
  if (err) return err;
  payload->assign(reinterpret_cast<char*>(out), length);
  std::free(out);
  return kNoErr;
}

// A container whose header says `declared` around a stream of `payload`.
std::string Forge(uint32_t declared, const std::string& payload) {
  // Packs the real payload first, so the magic and the zlib stream stay genuine and only the
  // length field is false.
  std::string packed = Pack(payload);
  // Bytes 4 to 7 hold the declared length, most significant byte first. For example, 1001 =
  // 0x000003E9 is written as 00 00 03 E9.
  packed[4] = static_cast<char>(declared >> 24);
  packed[5] = static_cast<char>(declared >> 16);
  packed[6] = static_cast<char>(declared >> 8);
  packed[7] = static_cast<char>(declared);
  return packed;
}

// Fills n bytes from a fixed-seed linear congruential step, keeping the high byte of each state.
// Every run therefore packs the same bytes, and zlib cannot shrink them much.
std::string Noise(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

TEST(Container, HeaderIsMagicThenBigEndianLengthThenZlib) {
  std::string payload(300, 'a');
  std::string packed = Pack(payload);
  ASSERT_GT(packed.size(), 8u);
  // The payload is 300 bytes, and 300 = 0x012C, so the four magic letters are followed by 00 00 01
  // 2C.
  EXPECT_EQ(packed.substr(0, 8), std::string("plxz\x00\x00\x01\x2c", 8));
  // The rest is an ordinary zlib stream.
  std::string plain(payload.size(), '\0');
  uLongf plainLength = static_cast<uLongf>(plain.size());
  // Inflating from offset 8 with zlib's own uncompress shows that nothing but the 8-byte header
  // sits in front of the stream.
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&plain[0]), &plainLength,
                       reinterpret_cast<const Bytef*>(packed.data() + 8), static_cast<uLong>(packed.size() - 8)),
            Z_OK);
  EXPECT_EQ(plain, payload);
}

TEST(Container, RoundTripsPayloadsOfManySizes) {
  // The sizes run from a single byte to one large enough to need many deflate blocks.
  for (size_t n : {size_t(1), size_t(2), size_t(100), size_t(4096), size_t(200000)}) {
    std::string payload = Noise(n);
    std::string back;
    ASSERT_EQ(Unpack(Pack(payload), &back), kNoErr) << n;
    EXPECT_EQ(back, payload) << n;
  }
}

TEST(Container, EmptyPayloadIsHeaderPlusEmptyStream) {
  std::string packed = Pack("");
  std::string expected = std::string("plxz\0\0\0\0", 8);
  uLongf room = 64;
  Bytef stream[64];
  // The expected stream is what compress2 at level 9 makes of zero bytes, so the container must
  // match that output byte for byte.
  ASSERT_EQ(compress2(stream, &room, reinterpret_cast<const Bytef*>(""), 0, 9), Z_OK);
  expected.append(reinterpret_cast<char*>(stream), room);
  EXPECT_EQ(packed, expected);

  // Also a header with no stream at all.
  for (size_t size : {packed.size(), size_t(8)}) {
    uint8_t* out = nullptr;
    size_t length = 99;
    // Both the full container and a bare 8-byte header that declares zero decode to an empty
    // payload. length starts at 99 to prove it is written, and out must be non-null even for zero
    // bytes.
    ASSERT_EQ(PLXDecompressData(packed.data(), size, &out, &length), kNoErr) << size;
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(length, 0u);
    std::free(out);
  }
}

TEST(Container, RefusesWrongMagicInEveryPosition) {
  std::string packed = Pack("payload");
  for (size_t i = 0; i < 4; ++i) {
    std::string bad = packed;
    // XOR with 0x20 flips the ASCII case of one magic letter, for example 'p' to 'P'. Each of the
    // four positions must be refused on its own.
    bad[i] ^= 0x20;
    std::string out;
    EXPECT_EQ(Unpack(bad, &out), kNotEqualErr) << i;
  }
}

TEST(Container, UntrustworthyHeadersAndStreams) {
  std::string payload = Noise(1000);
  std::string packed = Pack(payload);
  std::string corrupt = packed;
  // Offset 20 lies past the 8-byte header, so this corruption hits the zlib stream and not the
  // header.
  corrupt[20] ^= 0x55;
  // The expected codes mix library codes with zlib's Z_DATA_ERROR, which the decompressor passes
  // through. A declared length that differs from the inflated size in either direction is
  // kMalformedErr, one beyond kPLXMaxContainedLength is kSizeErr, and a header that declares 1000
  // but has no stream is a zlib error.
  struct Case {
    const char* what;
    std::string bytes;
    StatusCode status;
  } cases[] = {
      {"shorter than a header", packed.substr(0, 7), kMalformedErr},
      {"header only", packed.substr(0, 8), Z_DATA_ERROR},
      {"declares one byte more", Forge(1001, payload), kMalformedErr},
      {"declares one byte less", Forge(999, payload), kMalformedErr},
      {"declares a tiny payload", Forge(1, payload), kMalformedErr},
      {"declares nothing", Forge(0, payload), kMalformedErr},
      {"declares nothing before junk", std::string("plxz\0\0\0\0junk", 12), Z_DATA_ERROR},
      {"declares past the cap", Forge(kPLXMaxContainedLength + 1, payload), kSizeErr},
      {"declares 4 GiB", Forge(0xFFFFFFFFu, payload), kSizeErr},
      {"stream cut short", packed.substr(0, packed.size() / 2), Z_DATA_ERROR},
      {"stream corrupted", corrupt, Z_DATA_ERROR},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Unpack(c.bytes, &out), c.status) << c.what;
  }
}

TEST(Container, WriterRefusesWhatReadersWouldRefuse) {
  // The input is one byte over the cap the reader enforces, zero-filled by calloc. The writer must
  // refuse it with kSizeErr and leave out null.
  size_t length = size_t(kPLXMaxContainedLength) + 1;
  char* big = static_cast<char*>(std::calloc(length, 1));
  ASSERT_NE(big, nullptr);
  uint8_t* out = nullptr;
  size_t outLength = 0;
  EXPECT_EQ(PLXCompressData(big, length, &out, &outLength), kSizeErr);
  EXPECT_EQ(out, nullptr);
  std::free(big);
}

TEST(Container, ArgumentErrors) {
  uint8_t* out = nullptr;
  size_t length = 0;
  // A null input, null out pointer or null length pointer each give kParamErr. out stays null
  // through all four calls.
  EXPECT_EQ(PLXCompressData(nullptr, 1, &out, &length), kParamErr);
  EXPECT_EQ(PLXCompressData("x", 1, nullptr, &length), kParamErr);
  EXPECT_EQ(PLXDecompressData(nullptr, 8, &out, &length), kParamErr);
  EXPECT_EQ(PLXDecompressData("plxz\0\0\0\0", 8, &out, nullptr), kParamErr);
  EXPECT_EQ(out, nullptr);
}

// Uses the PlistTest fixture for helpers such as NewData and NewString.
class ContainerInPlace : public PlistTest {};

TEST_F(ContainerInPlace, ReplacesTheBytesByTheirContainer) {
  Ref data(NewData("settings"));
  // Compressing in place swaps the data object's bytes for their container, so unpacking its bytes
  // gives back the original text.
  ASSERT_EQ(PLXDataCompressInPlace(data.get()), kNoErr);
  std::string back;
  ASSERT_EQ(Unpack(BytesOf(data.get()), &back), kNoErr);
  EXPECT_EQ(back, "settings");

  Ref s(NewString("not data"));
  // Only data objects can be compressed in place; a string gives kTypeErr.
  EXPECT_EQ(PLXDataCompressInPlace(s.get()), kTypeErr);
}

}  // namespace
