// The configuration protocol client against the simulated station on
// 127.0.0.1, in one run:
//  - a full configuration read and write of a station record, split into
//    connect, key exchange and transfer. Connect and key exchange are timed on
//    their own through the session API; the transfer is what a whole
//    operation takes beyond their medians;
//  - the upload of an 8 MiB firmware image beside a plain TCP transfer of the
//    same bytes to a sink on the same host, as throughputs and their ratio.
//
// Run it through bench/protocol/run.sh, which starts the station and the sink
// and hands their ports over in the environment (see CMakeLists.txt here). The
// station is Python: the client's CPU time is printed beside every figure, and
// the client's own work on the image (checks, checksum, encryption) is timed
// alone, so that the station's share can be told from ours.
//
// Every operation also runs on a session connected (and keyed) beforehand,
// which the operation then reuses: its time is the transfer alone, measured
// directly rather than as the difference of medians.
//
//   protocol_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "basestation/core/BaseStation.h"
#include "basestation/core/ConfigMessage.h"
#include "basestation/core/ConfigRecordTransfer.h"
#include "basestation/core/ConfigSession.h"
#include "basestation/core/Crypto.h"
#include "basestation/core/FirmwareImage.h"
#include "basestation/net/Sockets.h"

#include "bench/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The access password of tests/simulator/fixture-store.json.
const char kPassword[] = "sesame";
const size_t kImageSize = 8 * 1024 * 1024;
const int32_t kTimeoutMs = 60000;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU seconds of this process (user and system). std::clock counts wall time
// on Windows, so the figures are printed on the host only.
double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }
#ifdef _WIN32
const bool kCpuMeaningful = false;
#else
const bool kCpuMeaningful = true;
#endif

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

[[noreturn]] void Fail(const char* what, long err) {
  fprintf(stderr, "protocol_bench: %s failed: %ld\n", what, err);
  std::exit(1);
}

void Check(StatusCode err, const char* what) {
  if (err != kNoErr) Fail(what, long(err));
}

std::string Env(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) {
    fprintf(stderr, "protocol_bench: %s is not set: run it through bench/protocol/run.sh\n", name);
    std::exit(2);
  }
  return text;
}

// One line to the station's control port; its reply up to "end".
std::string Control(const std::string& line) {
  SocketObject* socket = nullptr;
  Check(OpenTcpConnection("127.0.0.1", Env("VENTORA_STATION_CONTROL_PORT").c_str(), &socket), "control connect");
  std::string request = line + "\n";
  Check(SocketWriteAll(socket, request.size(), request.data(), nullptr, 0, 10000), "control write");
  std::string reply;
  for (;;) {
    char buffer[4096];
    size_t count = 0;
    StatusCode err = SocketReadExact(socket, 0, sizeof buffer, buffer, &count, 0, 10000);
    if (err != kNoErr || count == 0) break;
    reply.append(buffer, count);
    if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "end\n") == 0) break;
  }
  SocketClose(socket, 0);
  if (reply.size() < 4 || reply.compare(reply.size() - 4, 4, "end\n") != 0) Fail("control reply", 0);
  return reply;
}

// After "acRB" the station drops its listener for a moment; waits (untimed)
// until it takes connections again.
void AwaitStation(const std::string& port) {
  for (int i = 0; i < 500; ++i) {
    SocketObject* socket = nullptr;
    if (OpenTcpConnection("127.0.0.1", port.c_str(), &socket) == kNoErr) {
      SocketClose(socket, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Fail("station after restart", 0);
}

// A headed image with a valid trailing checksum, as the upload tests build it.
std::vector<uint8_t> HeadedImage(size_t total) {
  std::vector<uint8_t> image(total, 0);
  std::memcpy(image.data(), "ORBEL-FIRMWARE", 14);
  WriteBE32(image.data() + 16, 102);
  WriteBE32(image.data() + 20, 0x06208000);
  WriteBE32(image.data() + 24, 0);
  for (size_t i = 32; i + 4 < total; ++i) image[i] = uint8_t(i * 13 + 1);
  WriteBE32(image.data() + total - 4, Adler32Blocked(1, 5000, image.data(), total - 4));
  return image;
}

// A fresh session, when connected is set already connected with the key
// exchange done; the one-shot operations then reuse the connection.
ConfigSession* NewSession(const std::string& host, bool connected) {
  ConfigSession* session = nullptr;
  Check(ConfigSessionCreate(kConfigSessionStream, 0, &session), "create");
  if (connected) Check(ConfigSessionConnect(session, host.c_str(), 0), "connect");
  return session;
}

struct Split {
  std::vector<double> connect, keyExchange;
};

// Connect alone (no encryption asked for), then the key exchange on that
// connection.
Split TimeConnectAndKeyExchange(const std::string& host, int rounds) {
  Split split;
  for (int i = 0; i < rounds; ++i) {
    ConfigSession* session = nullptr;
    Check(ConfigSessionCreate(kConfigSessionStream, kConfigSessionNeverEncrypt, &session), "create");
    Clock::time_point start = Clock::now();
    Check(ConfigSessionConnect(session, host.c_str(), 0), "connect");
    split.connect.push_back(Since(start));
    start = Clock::now();
    Check(ConfigSessionKeyExchange(session), "key exchange");
    split.keyExchange.push_back(Since(start));
    ConfigSessionDestroy(session);
  }
  return split;
}

void ReportPhase(const char* what, const std::vector<double>& total, const Split& split) {
  double connect = Median(split.connect), kx = Median(split.keyExchange), whole = Median(total);
  double transfer = std::max(0.0, whole - connect - kx);
  printf("%-20s median %8.2f ms  best %8.2f ms  = connect %6.2f + key exchange %6.2f + transfer %7.2f ms\n", what,
         whole * 1e3, Best(total) * 1e3, connect * 1e3, kx * 1e3, transfer * 1e3);
  printf("%-20s shares: connect %.3f  key exchange %.3f  transfer %.3f\n", "", connect / whole, kx / whole,
         transfer / whole);
}

// One plain transfer: length, bytes, then the sink's one-byte answer.
double PlainTransfer(const std::string& sinkPort, const std::vector<uint8_t>& bytes) {
  Clock::time_point start = Clock::now();
  SocketObject* socket = nullptr;
  Check(OpenTcpConnection("127.0.0.1", sinkPort.c_str(), &socket), "sink connect");
  uint8_t length[8] = {0};
  WriteBE32(length + 4, uint32_t(bytes.size()));
  Check(SocketWriteAll(socket, sizeof length, length, nullptr, 0, kTimeoutMs), "sink write");
  Check(SocketWriteAll(socket, bytes.size(), bytes.data(), nullptr, 0, kTimeoutMs), "sink write");
  uint8_t answer = 0;
  Check(SocketReadExact(socket, 1, 1, &answer, nullptr, 0, kTimeoutMs), "sink answer");
  double seconds = Since(start);
  SocketClose(socket, 0);
  return seconds;
}

// Wall and CPU time of rounds of one operation on fresh sessions.
struct Timing {
  std::vector<double> wall;
  double cpu = 0;
  double CpuPerRound() const { return cpu / double(wall.size()); }
};

template <typename Operation>
void TimeOnce(Timing& timing, const std::string& host, bool connected, Operation operation) {
  ConfigSession* session = NewSession(host, connected);
  double cpu = CpuSeconds();
  Clock::time_point start = Clock::now();
  operation(session);
  timing.wall.push_back(Since(start));
  timing.cpu += CpuSeconds() - cpu;
  ConfigSessionDestroy(session);
}

// Best time of a piece of the client's own work on the image.
template <typename Work>
double TimeWork(Work work) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    Clock::time_point start = Clock::now();
    work();
    best = std::min(best, Since(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  NoteIfSanitized();
  Check(SocketsInitialize(), "sockets");
  std::string port = Env("VENTORA_STATION_PORT");
  std::string sinkPort = Env("VENTORA_SINK_PORT");
  std::string host = "127.0.0.1:" + port;
  uint16_t portNumber = uint16_t(std::atoi(port.c_str()));
  // A restart would otherwise keep the station away for two seconds after
  // every write.
  Control("reset refuse_after_restart=0");

  // -- configuration read and write ----------------------------------------
  BaseStation record;
  record.m_accessPassword = kPassword;
  Check(record.AddAddressText("127.0.0.1", portNumber), "address");
  TimeOnce(*new Timing, host, false,
           [&](ConfigSession* s) { Check(ConfigSessionReadConfiguration(s, &record), "warm-up read"); });
  Split split = TimeConnectAndKeyExchange(host, rounds);

  Timing reads[2], writes[2];
  for (int i = 0; i < rounds; ++i) {
    for (int connected = 0; connected < 2; ++connected) {
      BaseStation fresh;
      fresh.m_accessPassword = kPassword;
      Check(fresh.AddAddressText("127.0.0.1", portNumber), "address");
      TimeOnce(reads[connected], host, connected != 0,
               [&](ConfigSession* s) { Check(ConfigSessionReadConfiguration(s, &fresh), "configuration read"); });
      TimeOnce(writes[connected], host, connected != 0,
               [&](ConfigSession* s) { Check(ConfigSessionWriteConfiguration(s, &record), "configuration write"); });
      AwaitStation(port);
    }
  }
  Control("reset refuse_after_restart=0");

  printf("Configuration of a station record, %d rounds each, 127.0.0.1\n", rounds);
  ReportPhase("read", reads[0].wall, split);
  ReportPhase("write (+acFN, acRB)", writes[0].wall, split);
  double setUp = Median(split.connect) + Median(split.keyExchange);
  printf("%-20s transfer on a connected session: read %.2f ms (ratio to above %.3f), write %.2f ms (ratio %.3f)\n", "",
         Median(reads[1].wall) * 1e3, Median(reads[1].wall) / std::max(1e-9, Median(reads[0].wall) - setUp),
         Median(writes[1].wall) * 1e3, Median(writes[1].wall) / std::max(1e-9, Median(writes[0].wall) - setUp));
  if (kCpuMeaningful)
    printf("%-20s client CPU per read %.2f ms, per write %.2f ms\n", "", reads[0].CpuPerRound() * 1e3,
           writes[0].CpuPerRound() * 1e3);

  // -- firmware upload beside a plain transfer ------------------------------
  std::vector<uint8_t> image = HeadedImage(kImageSize);
  Check(CheckFirmwareImage(image.data(), image.size(), nullptr, nullptr, nullptr, nullptr, nullptr), "image");
  int uploadRounds = std::max(3, rounds / 3);
  Timing uploads[2];
  std::vector<double> plains;
  PlainTransfer(sinkPort, image);  // warm-up
  auto upload = [&](ConfigSession* s) {
    Check(ConfigSessionUploadFirmware(s, 0, kTimeoutMs, host.c_str(), kPassword, uint32_t(image.size()),
                                      image.data()),
          "firmware upload");
  };
  for (int i = 0; i < uploadRounds; ++i) {
    // Interleaved, so that drift on the machine touches all alike.
    plains.push_back(PlainTransfer(sinkPort, image));
    TimeOnce(uploads[0], host, false, upload);
    TimeOnce(uploads[1], host, true, upload);
  }
  Control("reset");

  // The client's own work on the image, each piece alone.
  // The check and the body checksum come out of one pass over the image.
  double check = TimeWork([&] {
    std::vector<uint8_t> padded;
    FirmwareUploadBody body;
    Check(PrepareFirmwareUpload(image.data(), image.size(), padded, &body), "check");
  });
  std::vector<uint8_t> key(16, 0x5c), counter(16, 0), encrypted(image.size());
  double encrypt = TimeWork([&] {
    AESContext context;
    AESContextInit(&context, kAESEncrypt);
    context.mode = kAESModeCounter;
    context.key = key.data();
    context.keyLength = 16;
    context.counterBlock = counter.data();
    Check(AESContextSetKey(&context), "key");
    size_t outLength = encrypted.size();
    Check(AESProcess(&context, image.data(), image.size(), encrypted.data(), &outLength), "encrypt");
    AESContextClear(&context);
  });

  double mb = double(kImageSize) / 1e6;
  double up = Median(uploads[0].wall), upNoDelay = Median(uploads[1].wall), plain = Median(plains);
  printf("\n8 MiB firmware image, %d rounds each, 127.0.0.1 (median; best in brackets)\n", uploadRounds);
  printf("%-26s %7.1f MB/s (%7.1f)  %8.2f ms  incl. connect + key exchange %.2f ms\n", "upload (command 3)",
         mb / up, mb / Best(uploads[0].wall), up * 1e3, setUp * 1e3);
  printf("%-26s %7.1f MB/s (%7.1f)  %8.2f ms\n", "upload, connected before", mb / upNoDelay,
         mb / Best(uploads[1].wall), upNoDelay * 1e3);
  printf("%-26s %7.1f MB/s (%7.1f)  %8.2f ms\n", "plain TCP", mb / plain, mb / Best(plains), plain * 1e3);
  if (kCpuMeaningful)
    printf("%-26s client CPU per upload %.2f ms (%.3f of its wall time)\n", "", uploads[0].CpuPerRound() * 1e3,
           uploads[0].CpuPerRound() / up);
  printf("%-26s client work alone: image check with body checksum %.2f ms, encryption %.2f ms (%.1f MB/s, %s)\n",
         "", check * 1e3, encrypt * 1e3, mb / encrypt, AESUsesInstructions() ? "AES instructions" : "tables");
  double ratio = plain / up;
  printf("ratio upload / plain throughput %.3f  (goal >= 0.6: %s); connected before %.3f\n", ratio,
         ratio >= 0.6 ? "met" : "NOT met", plain / upNoDelay);
  return 0;
}
