// Throughput of the XML property-list reader and writer on large
// configuration-like documents, beside Python's plistlib on the same files in
// the same run.
//
//   plist_bench [WORK_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListFormat.h"
#include "basestation/core/PropertyListXML.h"

#include "bench/BenchSupport.h"
#include "tests/basestation/plist/CollidingKeys.h"

namespace {

// Floor on how long each measured action is repeated. It is also passed to the plistlib script as
// its own budget, so both sides sample over the same span.
constexpr double kMinSeconds = 1.0;

// Any nonzero status ends the whole run with exit status 1 and names the failing step, so no
// partial table is ever printed.
void Check(StatusCode err, const char* what) {
  if (err) {
    std::fprintf(stderr, "plist_bench: %s failed: %d\n", what, static_cast<int>(err));
    std::exit(1);
  }
}

// One profile of a station's settings: four-character codes with the kinds of
// values stations keep (names, numbers, switches, keys, address lists, port
// mappings, a time stamp).
void AddProfile(PLXObject* profiles, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Profile %d", index);
  uint8_t key[13];
  // The key bytes follow from the index, so every profile carries different data: index 2 gives
  // 62, 69, 76, and so on.
  for (int i = 0; i < 13; ++i) key[i] = static_cast<uint8_t>(index * 31 + i * 7);
  // Bytes 3 and 4 take the high and low byte of the index, so the first 65536 profiles get
  // distinct addresses. For example, index 258 gives 0x01, 0x02.
  uint8_t mac[6] = {0x00, 0x0a, 0x95, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index), 0x2b};

  PLXObject* profile = nullptr;
  // "{@}" appends an empty dictionary to the profiles array and hands it back through profile,
  // which the next call fills.
  Check(PLXAddWithFormat(0, profiles, "{@}", &profile), "profile");
  // The format and the arguments must stay in step: each "C" entry takes a code and then its
  // value, and "Cd" takes two (the key pointer and its length, 13). The ampersand and angle
  // brackets in the string make the writer escape text and the reader unescape it.
  Check(PLXAddWithFormat(0, profile,
                         "ks Cs Ci Ci Cb Cb Cd Ca Ca Ca Cm Cc Ci Cs Cs Cb Ci Ci Cs Cb",
                         "name", name, 0x72614e6du, "Ventora Base Station & Co <lab>", 0x72614368u, index % 11 + 1,
                         0x72614d64u, 3, 0x72615772u, 1, 0x72614c4bu, 0, 0x72615745u, key, 13, 0x6c614950u,
                         0x0100000au + (index << 16), 0x6c61534du, 0x00ffffffu, 0x77614950u, 0x0101a8c0u, 0x6c614d41u,
                         mac, 0x72615365u, 0x77706132u, 0x6474544bu, 60, 0x73794e6du, "Front office",
                         0x73794c6fu, "Building 7, second floor", 0x6e614e46u, 1, 0x7761444eu, 2, 0x70614d6bu, 24,
                         0x73794374u, "admin@example.com", 0x7761444cu, 0),
        "profile values");

  PLXObject* access = nullptr;
  Check(PLXAddWithFormat(0, profile, "C[@]", 0x61634c69u, &access), "access list");
  for (int i = 0; i < 12; ++i) {
    // Only the last byte is rewritten, so the 12 access entries differ from one another in that
    // byte alone.
    mac[5] = static_cast<uint8_t>(i);
    Check(PLXAddWithFormat(0, access, "m", mac), "access entry");
  }
  PLXObject* ports = nullptr;
  Check(PLXAddWithFormat(0, profile, "C[@]", 0x706d4d70u, &ports), "port maps");
  for (int i = 0; i < 8; ++i)
    Check(PLXAddWithFormat(0, ports, "{kikakiksk[ss]}", "public", 8000 + i, "private", 0x0a01a8c0u + (i << 24),
                           "port", 80 + i, "description", "web server", "protocols", "tcp", "udp"),
          "port map");
  PLXObject* stamp = nullptr;
  // The minute field cycles with index % 60, so neighbouring profiles get different stamps.
  PLXDateFields when = {2004, 6, 15, 12, static_cast<uint32_t>(index % 60), 45};
  Check(PLXDateCreate(0, &when, &stamp), "date");
  Check(PLXAddWithFormat(0, profile, "Co", 0x6374696du, stamp), "stamp");
  PLXRelease(stamp);
}

PLXObject* BuildSettings(size_t targetBytes, std::string* document) {
  PLXObject* root = nullptr;
  PLXObject* profiles = nullptr;
  // "[@]" returns the still empty profiles array, which AddProfile later fills under the root.
  Check(PLXCreateWithFormat(0, &root, "{kik[@]}", "currentProfile", 0, "profiles", &profiles), "root");
  int count = 0;
  size_t batch = 16;
  for (;;) {
    for (size_t i = 0; i < batch; ++i) AddProfile(profiles, count++);
    PLXObject* data = nullptr;
    // The whole document is rendered after each batch just to measure its size. The loop ends on
    // the first rendering at or above targetBytes.
    Check(PLXCreateXMLData(0, root, kPLXXMLOptionPlain, &data), "write");
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    PLXDataGetBytes(data, &bytes, &length);
    bool done = length >= targetBytes;
    // Grow straight towards the target by the size of a profile so far.
    if (!done) batch = (targetBytes - length) / (length / count) + 1;
    // The bytes are copied out before data is released, as they were read from data.
    if (done) document->assign(reinterpret_cast<char*>(bytes), length);
    PLXRelease(data);
    if (done) return root;
  }
}

// The fastest of at least five runs over at least kMinSeconds: the least
// disturbed by whatever else the machine is doing, on both sides alike.
template <typename F>
double SecondsPerRun(F action) {
  using Clock = std::chrono::steady_clock;
  int runs = 0;
  // Starting at 1e9 lets the first run always replace it.
  double best = 1e9;
  Clock::time_point start = Clock::now();
  for (;;) {
    Clock::time_point before = Clock::now();
    action();
    Clock::time_point after = Clock::now();
    best = std::min(best, std::chrono::duration<double>(after - before).count());
    ++runs;
    // Both conditions are checked only after a run. An action that takes 0.5 s still runs five
    // times, about 2.5 s in all.
    if (std::chrono::duration<double>(after - start).count() >= kMinSeconds && runs >= 5) return best;
  }
}

bool RunPlistlib(const std::string& path, double* read, double* write) {
  std::string command = std::string("/usr/bin/python3 ") + PLISTLIB_BENCH_SCRIPT + " '" + path + "' " +
                        std::to_string(kMinSeconds);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[128];
  int found = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::sscanf(line, "read %lf", read) == 1) ++found;
    if (std::sscanf(line, "write %lf", write) == 1) ++found;
  }
  // The script must exit with status 0 and print both a "read" and a "write" line; anything less
  // counts as a failure.
  return pclose(pipe) == 0 && found == 2;
}

void Bench(const char* label, size_t targetBytes, const std::string& dir) {
  std::string document;
  PLXObject* root = BuildSettings(targetBytes, &document);
  std::string path = dir + "/plist_bench_" + label + ".plist";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(document.data(), 1, document.size(), f) != document.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "plist_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }

  // The write is timed from the in-memory root, and the read from the very bytes saved to path,
  // which is the file plistlib is given.
  double ourWrite = SecondsPerRun([&] {
    PLXObject* data = nullptr;
    Check(PLXCreateXMLData(0, root, kPLXXMLOptionPlain, &data), "write");
    PLXRelease(data);
  });
  double ourRead = SecondsPerRun([&] {
    PLXObject* object = nullptr;
    Check(PLXCreateFromXMLData(0, kPLXXMLOptionPlain, document.data(), document.size(), &object), "read");
    PLXRelease(object);
  });
  // The root is released before the Python run, so its memory is not held while plistlib runs.
  PLXRelease(root);

  double pyRead = 0, pyWrite = 0;
  if (!RunPlistlib(path, &pyRead, &pyWrite)) {
    std::fprintf(stderr, "plist_bench: plistlib run failed for %s\n", path.c_str());
    std::exit(1);
  }
  // MB here is decimal (1e6 bytes). Ratios are plistlib's time divided by ours, so a value above 1
  // means ours was faster.
  double mb = document.size() / 1e6;
  std::printf("%s document: %zu bytes\n", label, document.size());
  std::printf("  read : ours %8.1f MB/s (%7.2f ms)  plistlib %6.1f MB/s (%8.2f ms)  ratio %5.1fx\n", mb / ourRead,
              ourRead * 1e3, mb / pyRead, pyRead * 1e3, pyRead / ourRead);
  std::printf("  write: ours %8.1f MB/s (%7.2f ms)  plistlib %6.1f MB/s (%8.2f ms)  ratio %5.1fx\n", mb / ourWrite,
              ourWrite * 1e3, mb / pyWrite, pyWrite * 1e3, pyWrite / ourWrite);
  std::printf("  goals: read >= 5x plistlib: %s; write >= 100 MB/s: %s\n", pyRead / ourRead >= 5 ? "met" : "MISSED",
              mb / ourWrite >= 100 ? "met" : "MISSED");
}

// Documents shaped to make a reader work hard for their size: one very long
// array, and a dictionary whose keys all share the whole of their FNV-1 hash.
std::string LongArrayDocument() {
  std::string body = "<array>";
  // The body is 160000 seven-byte elements, 1120000 bytes in all.
  for (int i = 0; i < 160000; ++i) body += "<true/>";
  return body + "</array>\n";
}

std::string CollidingKeysDocument() {
  std::string body = "<dict>";
  const std::vector<std::string> keys = KeysSharingTheWholeHash(40000);
  for (size_t i = 0; i < keys.size(); ++i)
    body += "<key>" + keys[i] + "</key><integer>" + std::to_string(i) + "</integer>";
  return body + "</dict>\n";
}

void BenchShape(const char* label, const std::string& body, const std::string& dir) {
  const std::string document = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") +
                               body + "</plist>\n";
  std::string path = dir + "/plist_bench_" + label + ".plist";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(document.data(), 1, document.size(), f) != document.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "plist_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  // Only the read is timed here; the plistlib write figure is fetched but left unprinted.
  double ourRead = SecondsPerRun([&] {
    PLXObject* object = nullptr;
    Check(PLXCreateFromXMLData(0, kPLXXMLOptionPlain, document.data(), document.size(), &object), "read");
    PLXRelease(object);
  });
  double pyRead = 0, pyWrite = 0;
  if (!RunPlistlib(path, &pyRead, &pyWrite)) {
    std::fprintf(stderr, "plist_bench: plistlib run failed for %s\n", path.c_str());
    std::exit(1);
  }
  std::printf("%s document: %zu bytes\n", label, document.size());
  std::printf("  read : ours %8.2f ms  plistlib %8.2f ms  ratio %5.1fx\n", ourRead * 1e3, pyRead * 1e3,
              pyRead / ourRead);
  std::printf("  goal: read well under a second: %s\n", ourRead < 0.25 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  // The plist files are written into dir and left there after the run.
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  NoteIfSanitized();
  Bench("300KB", 300 * 1000, dir);
  Bench("8MB", 8 * 1000 * 1000, dir);
  BenchShape("long-array", LongArrayDocument(), dir);
  BenchShape("colliding-keys", CollidingKeysDocument(), dir);
  return 0;
}
