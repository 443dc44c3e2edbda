// Session calls that need no station: argument checks, the Diffie-Hellman
// agreement, and reads and writes on a session without a connection.
#include <gtest/gtest.h>
#include <openssl/dh.h>

#include <cstring>

#include "basestation/core/ConfigSession.h"
#include "basestation/core/DynBuffer.h"

namespace {

// Every check runs against a session that has never connected, so none of these calls reaches a
// station.
TEST(ConfigSession, CreateDestroyAndArgumentChecks) {
  ConfigSession* session = nullptr;
  // Session kind 3 is rejected, and so is a null place for the new session; neither failure hands
  // back a session.
  EXPECT_EQ(ConfigSessionCreate(3, 0, &session), kProtocolBadParamErr);
  EXPECT_EQ(ConfigSessionCreate(kConfigSessionStream, 0, nullptr), kProtocolBadParamErr);
  ASSERT_EQ(ConfigSessionCreate(kConfigSessionStream, kConfigSessionRequireEncryption, &session), 0);
  // Asking only for required encryption also sets the try-encryption flag in the stored flags.
  EXPECT_EQ(session->flags, kConfigSessionTryEncryption | kConfigSessionRequireEncryption);
  EXPECT_EQ(session->socket, nullptr);
  EXPECT_EQ(session->connected, 0);

  // The header is {code, flags, size}: no flags and a four-byte value, used wherever a call needs
  // some element.
  ConfigElementHeader element = {0x73794E6D, 0, 4};
  ConfigElementStatus status;
  // Each call in the table runs while the array is initialized, in the order listed, before any
  // expectation is checked, all on the same unconnected stream session.
  struct Case {
    const char* what;
    StatusCode got;
    StatusCode expected;
  } cases[] = {
      {"destroy null", ConfigSessionDestroy(nullptr), kProtocolBadParamErr},
      {"close null", ConfigSessionClose(nullptr), kProtocolBadParamErr},
      {"connect null session", ConfigSessionConnect(nullptr, "127.0.0.1", 0), kParamErr},
      {"connect null host", ConfigSessionConnect(session, nullptr, 0), kParamErr},
      {"key exchange unconnected", ConfigSessionKeyExchange(session), kNotConnectedErr},
      {"read null", ConfigSessionRead(nullptr, 0, 100, 4, &status), kParamErr},
      {"read nothing", ConfigSessionRead(session, 0, 100, 0, nullptr), 0},
      {"flush null", ConfigSessionFlush(nullptr, 100), kParamErr},
      {"flush empty", ConfigSessionFlush(session, 100), 0},
      {"header null session", ConfigSessionReadHeader(nullptr, 0, 100, nullptr), kProtocolBadParamErr},
      {"element null", ConfigSessionReadElementHeader(session, 0, 100, nullptr), kProtocolBadParamErr},
      {"element null session", ConfigSessionReadElementHeader(nullptr, 0, 100, &element), kParamErr},
      {"value32 null", ConfigSessionReadElementValue32(session, 0, 100, nullptr), kProtocolBadParamErr},
      {"request null password", ConfigSessionSendRequest(session, 0, nullptr, 20, 0, nullptr), kParamErr},
      {"request body missing", ConfigSessionSendRequest(session, 0, "", 20, 12, nullptr), kSizeErr},
      {"element value missing", ConfigSessionWriteElement(session, 0, &element, nullptr), kParamErr},
      {"properties no password", ConfigSessionRequestProperties(session, 0, nullptr, 0, nullptr), kProtocolBadParamErr},
      {"value-less no host", ConfigSessionWriteProperties(session, 0, 100, nullptr, "", 1, &element), kProtocolBadParamErr},
      {"value-less no count", ConfigSessionWriteProperties(session, 0, 100, "h", "", 0, &element), kProtocolBadParamErr},
      {"command no body", ConfigSessionSendCommand(session, 0, 100, "h", "", 3, 10, nullptr), kProtocolBadParamErr},
      {"image empty", ConfigSessionUploadImage(session, 0, 100, "h", "", 0, "x"), kProtocolBadParamErr},
      {"firmware null", ConfigSessionUploadFirmware(nullptr, 0, 100, "h", "", 1, "x"), kProtocolBadParamErr},
  };
  // The streamed text names the case whose status differs.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(ConfigSessionDestroy(session), 0);

  // The chooser's kind has its datagram socket from the start.
  ASSERT_EQ(ConfigSessionCreate(kConfigSessionDatagram, 0, &session), 0);
  // A datagram session has a socket straight after creation. Close sets the pointer to null, and
  // Destroy still succeeds after Close.
  EXPECT_NE(session->socket, nullptr);
  EXPECT_EQ(ConfigSessionClose(session), 0);
  EXPECT_EQ(session->socket, nullptr);
  EXPECT_EQ(ConfigSessionDestroy(session), 0);
}

TEST(ConfigSession, BufferedWritesWaitForTheFlush) {
  ConfigSession* session = nullptr;
  ASSERT_EQ(ConfigSessionCreate(kConfigSessionStream, 0, &session), 0);
  // The scrambled flag with a three-byte value; the same array is checked after the write.
  ConfigElementHeader element = {0x73794E6D, kConfigElementFlagScrambled, 3};
  uint8_t value[3] = {'a', 'b', 'c'};
  ASSERT_EQ(ConfigSessionWriteElement(session, kConfigOptionBuffered, &element, value), 0);
  ASSERT_EQ(ConfigSessionWriteTerminator(session, kConfigOptionBuffered, 0), 0);
  ASSERT_NE(session->outputBuffer, nullptr);
  // 31 bytes: the element's 12-byte header and its 3 value bytes, then the terminator's 12-byte
  // header and its 4-byte value. Both writes were buffered, so nothing was sent.
  ASSERT_EQ(session->outputBuffer->length, 12u + 3u + 12u + 4u);
  const uint8_t* out = session->outputBuffer->data;
  EXPECT_EQ(ReadBE32(out), 0x73794E6Du);
  // The flags word goes out as 2 for the scrambled flag.
  EXPECT_EQ(ReadBE32(out + 4), 2u);
  EXPECT_EQ(ReadBE32(out + 8), 3u);
  // The caller's value is scrambled in place, and so it went out.
  uint8_t plain[3] = {'a', 'b', 'c'};
  // A separate plain copy is scrambled so it can be compared with both the caller's array and the
  // buffered bytes.
  ScrambleBytesInPlace(3, plain);
  EXPECT_EQ(std::memcmp(value, plain, 3), 0);
  EXPECT_EQ(std::memcmp(out + 12, plain, 3), 0);
  // The terminator's header starts at offset 15; its size field, 8 bytes in, reads 4.
  EXPECT_EQ(ReadBE32(out + 15 + 8), 4u);
  // Without a connection the flush fails and keeps the bytes.
  EXPECT_NE(ConfigSessionFlush(session, 100), 0);
  // All 31 bytes are still buffered after the failed flush, so a later flush can send them.
  EXPECT_EQ(session->outputBuffer->length, 31u);
  ConfigSessionDestroy(session);
}

TEST(ConfigSessionDH, BothSidesAgreeAndBadPeerValuesFail) {
  dh_st* a = nullptr;
  dh_st* b = nullptr;
  uint8_t pubA[128], pubB[128];
  // Each call makes a key pair, fills in the DH object and writes a 128-byte public value.
  ASSERT_EQ(ConfigSessionMakeDHKey(&a, pubA), 0);
  ASSERT_EQ(ConfigSessionMakeDHKey(&b, pubB), 0);
  uint8_t keyA[16], keyB[16];
  ASSERT_EQ(ConfigSessionDeriveKey(a, pubB, keyA), 0);
  ASSERT_EQ(ConfigSessionDeriveKey(b, pubA, keyB), 0);
  // Each side derives from its own key and the other's public value, and both reach the same 16
  // bytes.
  EXPECT_EQ(std::memcmp(keyA, keyB, 16), 0);

  // A peer value of zero, of one (only the last byte set) or equal to the prime is refused with
  // kGenericErr.
  uint8_t zero[128] = {};
  uint8_t one[128] = {};
  one[127] = 1;
  uint8_t prime[128];
  std::memcpy(prime, kDiffieHellmanPrime, 128);
  for (const uint8_t* bad : {static_cast<const uint8_t*>(zero), static_cast<const uint8_t*>(one),
                             static_cast<const uint8_t*>(prime)}) {
    uint8_t key[16] = {};
    EXPECT_EQ(ConfigSessionDeriveKey(a, bad, key), kGenericErr);
  }
  // The caller owns the DH objects that ConfigSessionMakeDHKey created and frees them with
  // DH_free.
  DH_free(a);
  DH_free(b);
}

}  // namespace
