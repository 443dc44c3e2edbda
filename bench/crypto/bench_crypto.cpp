// Throughput of our AES-128 counter mode, SHA-1 and MD5 beside OpenSSL's on
// the same buffers in the same run, printed as ratios (ours / OpenSSL).
//
// Our counter mode is measured twice: on the processor's AES instructions
// (where it has them) and forced onto the tables. OpenSSL picks AES-NI when
// the processor has it; to measure our table code against OpenSSL's software
// path, run with the instructions masked for OpenSSL, e.g.
//   OPENSSL_ia32cap=~0x200000200000000 build/host/bench/crypto/bench_crypto
// (AES-NI and carry-less multiply off). Adding 0x20000000000 to the mask also turns off
// SSSE3 and with it OpenSSL's vector-permute and bit-sliced AES, leaving its
// plain table code.
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "basestation/core/Crypto.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best of several timed runs, each long enough to smooth out the clock.
double MegabytesPerSecond(size_t bytesPerCall, const std::function<void()>& call) {
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    size_t calls = 0;
    Clock::time_point start = Clock::now();
    double seconds = 0;
    do {
      for (int i = 0; i < 16; ++i) call();
      calls += 16;
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.2);
    double rate = double(bytesPerCall) * double(calls) / seconds / 1e6;
    if (rate > best) best = rate;
  }
  return best;
}

void Report(const char* what, size_t size, double ours, double openssl) {
  printf("%-28s %7zu bytes  ours %8.1f MB/s  OpenSSL %8.1f MB/s  ratio %.3f\n", what, size, ours,
         openssl, ours / openssl);
}

bool BenchCounterMode(size_t size, uint8_t fill) {
  std::vector<uint8_t> key(16, 0x2b), input(size, fill), ours(size), theirs(size);
  uint8_t counter[16] = {0};
  AESContext context;
  AESContextInit(&context, kAESEncrypt);
  context.mode = kAESModeCounter;
  context.key = key.data();
  context.keyLength = 16;
  context.counterBlock = counter;
  if (AESContextSetKey(&context) != kNoErr) return false;

  EVP_CIPHER_CTX* evp = EVP_CIPHER_CTX_new();
  uint8_t iv[16] = {0};
  EVP_EncryptInit_ex(evp, EVP_aes_128_ctr(), nullptr, key.data(), iv);

  // Same key, same starting counter, whole blocks: both must agree.
  size_t length = size;
  AESProcess(&context, input.data(), size, ours.data(), &length);
  int n = 0;
  EVP_EncryptUpdate(evp, theirs.data(), &n, input.data(), int(size));
  if (memcmp(ours.data(), theirs.data(), size) != 0) {
    printf("counter mode output differs from OpenSSL\n");
    return false;
  }

  double oursRate = MegabytesPerSecond(size, [&] {
    size_t out = size;
    AESProcess(&context, input.data(), size, ours.data(), &out);
  });
  double theirRate = MegabytesPerSecond(size, [&] {
    int out = 0;
    EVP_EncryptUpdate(evp, theirs.data(), &out, input.data(), int(size));
  });
  Report(AESUsesInstructions() ? "AES-128-CTR, instructions" : "AES-128-CTR, tables", size, oursRate, theirRate);
  EVP_CIPHER_CTX_free(evp);
  AESContextClear(&context);
  return true;
}

bool BenchDigest(const char* name, const EVP_MD* type, size_t digestSize, size_t size,
                 const std::function<void(const uint8_t*, size_t, uint8_t*)>& ours) {
  std::vector<uint8_t> input(size);
  for (size_t i = 0; i < size; ++i) input[i] = uint8_t(i * 7);
  uint8_t a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  ours(input.data(), size, a);
  EVP_Digest(input.data(), size, b, &n, type, nullptr);
  if (n != digestSize || memcmp(a, b, digestSize) != 0) {
    printf("%s digest differs from OpenSSL\n", name);
    return false;
  }
  double oursRate = MegabytesPerSecond(size, [&] { ours(input.data(), size, a); });
  double theirRate = MegabytesPerSecond(size, [&] {
    unsigned int m = 0;
    EVP_Digest(input.data(), size, b, &m, type, nullptr);
  });
  Report(name, size, oursRate, theirRate);
  return true;
}

}  // namespace

int main() {
  const char* mask = getenv("OPENSSL_ia32cap");
  printf("OPENSSL_ia32cap=%s%s\n", mask ? mask : "(not set)",
         mask ? "" : "  -- OpenSSL may use AES-NI; see the comment at the top of bench_crypto.cpp");

  bool ok = true;
  // Large buffers for throughput, and the protocol's typical piece sizes.
  printf("AES instructions: %s\n", AESInstructionsAvailable() ? "present" : "absent");
  for (bool tables : {false, true}) {
    if (!tables && !AESInstructionsAvailable()) continue;
    AESForceTables(tables);
    for (size_t size : {size_t(65536), size_t(1024), size_t(128)}) ok = BenchCounterMode(size, 0x5A) && ok;
  }
  AESForceTables(false);
  for (size_t size : {size_t(65536), size_t(1024)}) {
    ok = BenchDigest("SHA-1", EVP_sha1(), 20, size,
                     [](const uint8_t* p, size_t n, uint8_t* out) { SHA1Digest(p, n, out); }) && ok;
    ok = BenchDigest("MD5", EVP_md5(), 16, size, [](const uint8_t* p, size_t n, uint8_t* out) {
           MD5Context context;
           MD5Init(&context);
           MD5Update(&context, p, n);
           MD5Final(out, &context);
         }) && ok;
  }
  return ok ? 0 : 1;
}
