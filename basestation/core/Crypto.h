#pragma once
// The library's own hashes, cipher and key derivation: MD5 for WEP keys from
// pass phrases, SHA-1 (with HMAC and PBKDF2) for session keys and WPA keys,
// and AES-128 with a small context for the configuration protocol's
// counter-mode stream. Everything else goes through OpenSSL.
#include <cstddef>
#include <cstdint>

#include "common/StatusCode.h"

// ---- MD5 ----

struct MD5Context {
  uint32_t state[4];
  uint32_t count[2];  // bytes hashed so far, low word first
  uint8_t buffer[64];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* data, size_t length);
// Writes the 16-byte digest and wipes the whole context with zeros.
void MD5Final(uint8_t digest[16], MD5Context* context);

// ---- SHA-1 and what is built on it ----

void SHA1Digest(const void* data, size_t length, uint8_t digest[20]);

// Keys longer than 64 bytes are replaced by their SHA-1; any message length.
void HMACSHA1(const void* key, size_t keyLength, const void* message, size_t messageLength,
              uint8_t digest[20]);

// One 20-byte block of PBKDF2-HMAC-SHA1: the XOR of U1..Un, where U1 is the
// HMAC of the salt followed by the block index as a big-endian u32.
// An iteration count of 0 counts as 1.
void PBKDF2SHA1Block(const void* passphrase, size_t passphraseLength, const void* salt,
                     size_t saltLength, uint32_t iterations, uint32_t blockIndex,
                     uint8_t out[20]);

// The 256-bit WPA pre-shared key: PBKDF2-HMAC-SHA1 over the network name with
// 4096 iterations, block 1 followed by the first 12 bytes of block 2.
void WpaPassphraseToKey(const void* passphrase, size_t passphraseLength, const void* networkName,
                        size_t networkNameLength, uint8_t key[32]);

// Reverses the bytes of every whole 32-bit word in place; a trailing part of a
// word is left alone.
void SwapWordsToBigEndian(void* bytes, size_t length);
// Reverses the whole run of bytes in place.
void ReverseBytes(void* bytes, size_t length);

// ---- AES-128 ----

// Status of every AES call that finds a bad field or argument.
enum : StatusCode { kAESParamErr = -50 };

enum : uint32_t {
  kAESModeECB = 1,
  kAESModeCounter = 2,
  kAESModeCBC = 3,
  kAESModeCBCPadded = 4,  // CBC whose partial last block is padded on encryption
};

enum : uint32_t {
  kAESEncrypt = 1,
  kAESDecrypt = 2,
};

enum { kAESBlockSize = 16, kAESRoundKeyWords = 44 };

// Between AESContextInit and AESContextSetKey the caller fills mode, key,
// keyLength and chainingBlock (modes 3 and 4) or counterBlock (mode 2). The
// context points at those bytes and does not own them.
struct AESContext {
  uint32_t keyed;
  uint32_t initialised;
  uint32_t mode;
  uint32_t direction;
  const uint8_t* key;
  uint8_t keyLength;  // 16 or more; only the first 16 bytes are used
  uint32_t roundKeys[kAESRoundKeyWords];
  uint32_t decryptRoundKeys[kAESRoundKeyWords];  // the same schedule for the inverse cipher
  uint8_t* chainingBlock;  // CBC initialisation vector; mode 4 leaves the last cipher block here
  uint8_t* counterBlock;   // big-endian counter, advanced once per started block
};

// Counter mode and ECB encryption run on the processor's AES instructions
// where it has them (asked of the processor at run time), on the tables
// everywhere else; both give the same bytes. Tests force the tables, so that
// each way is checked against the same published vectors.
bool AESInstructionsAvailable();
void AESForceTables(bool force);
// True when the next call runs on the instructions.
bool AESUsesInstructions();

// Zeroes the context and sets mode 1 (ECB) and the direction.
StatusCode AESContextInit(AESContext* context, uint32_t direction);
// Expands the first 16 key bytes; kAESParamErr when a field is unusable.
StatusCode AESContextSetKey(AESContext* context);
// Forgets the key schedule.
void AESContextClear(AESContext* context);
// Processes length bytes by the context's mode. *outputLength holds the output
// capacity on entry and the bytes written on success; padded CBC needs room for
// the padding block. A length of 0 is refused. Input and output may be the same
// buffer. In counter mode every call starts on a fresh counter block: the
// unused key stream of a partial last block is dropped.
StatusCode AESProcess(AESContext* context, const uint8_t* input, size_t length, uint8_t* output,
                      size_t* outputLength);
