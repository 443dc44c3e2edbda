/*
 * Drives the simulated station's line-based control port from the tests. Each command is one text
 * line sent on a fresh TCP connection, and the reply is read until it ends with an "end" line.
 * Call picks the target port, from UseControlPort or else the environment, and strips that final
 * line. Reset, Switch, Set and Remove then require exactly "ok", while Store, WpaKey and Log parse
 * the lines. Codes and values travel as lowercase hex, and "-" stands for an empty value.
 */
#include "StationControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "basestation/net/Sockets.h"

namespace {

// An unset variable adds a non-fatal failure and gives port 0. Text that is not a number also
// gives 0 through atoi, and the cast keeps only the low 16 bits.
uint16_t EnvPort(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    ADD_FAILURE() << name << " is not set: run this test through tests/simulator/with-station.sh";
    return 0;
  }
  return uint16_t(std::atoi(text));
}

}  // namespace

std::string StationControl::Host() { return "127.0.0.1:" + std::to_string(Port()); }

uint16_t StationControl::Port() { return EnvPort("VENTORA_STATION_PORT"); }

std::string StationControl::Send(const std::string& hostPort, const std::string& line) {
  const size_t colon = hostPort.rfind(':');
  const std::string host = hostPort.substr(0, colon);
  const std::string port = colon == std::string::npos ? std::string() : hostPort.substr(colon + 1);
  SocketObject* socket = nullptr;
  StatusCode err = 0;
  // A loaded machine can take many seconds to start the station, or to
  // finish what it was doing before it reads the next command (a store of
  // megabytes laid anew): these waits end at the answer, and only their
  // bounds are generous.
  for (int attempt = 0; attempt < 600; ++attempt) {
    // Refused connections are retried up to 600 times, 100 ms apart.
    err = OpenTcpConnection(host.c_str(), port.c_str(), &socket);
    if (err == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Once every attempt has failed, an empty reply comes back, and Call then reports it as lacking
  // "end".
  if (err != 0) {
    ADD_FAILURE() << "control port " << hostPort << ": " << err;
    return std::string();
  }
  std::string request = line + "\n";
  err = SocketWriteAll(socket, request.size(), request.data(), nullptr, 0, 120000);
  std::string reply;
  while (err == 0) {
    char buffer[4096];
    size_t count = 0;
    // The loop ends on an error, on a read of zero bytes, or once the text gathered so far ends in
    // "end\n".
    err = SocketReadExact(socket, 0, sizeof buffer, buffer, &count, 0, 120000);
    if (err != 0 || count == 0) break;
    reply.append(buffer, count);
    // Only the tail of the whole reply is checked, so an "end\n" split across two reads is still
    // found.
    if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "end\n") == 0) break;
  }
  // The connection is closed after every command; none is kept between calls.
  SocketClose(socket, 0);
  return reply;
}

namespace {
// Empty means the environment's control port on 127.0.0.1.
std::string gControlPort;
}

void StationControl::UseControlPort(const std::string& hostPort) { gControlPort = hostPort; }

std::vector<std::string> StationControl::Call(const std::string& line) {
  std::vector<std::string> lines;
  // The target is chosen on every call, so UseControlPort("") takes effect on the next command.
  const std::string target =
      gControlPort.empty() ? "127.0.0.1:" + std::to_string(EnvPort("VENTORA_STATION_CONTROL_PORT")) : gControlPort;
  const std::string reply = Send(target, line);
  std::istringstream in(reply);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  // A reply without a final "end" line gives an empty vector, so the callers' checks for {"ok"}
  // fail as well.
  if (lines.empty() || lines.back() != "end") {
    ADD_FAILURE() << "control reply to '" << line << "': " << reply;
    return {};
  }
  lines.pop_back();
  return lines;
}

void StationControl::Reset(const std::string& switches) {
  std::vector<std::string> reply = Call("reset " + switches);
  ASSERT_EQ(reply, std::vector<std::string>{"ok"}) << switches;
}

void StationControl::Switch(const std::string& switches) {
  std::vector<std::string> reply = Call("switch " + switches);
  ASSERT_EQ(reply, std::vector<std::string>{"ok"}) << switches;
}

void StationControl::Set(const std::string& code, const std::vector<uint8_t>& value) {
  std::vector<uint8_t> c(code.begin(), code.end());
  // Set("raCh", {}) sends "set 72614368 -", where "-" marks an empty value.
  std::vector<std::string> reply = Call("set " + Hex(c) + " " + (value.empty() ? "-" : Hex(value)));
  ASSERT_EQ(reply, std::vector<std::string>{"ok"});
}

void StationControl::Remove(const std::string& code) {
  std::vector<uint8_t> c(code.begin(), code.end());
  ASSERT_EQ(Call("del " + Hex(c)), std::vector<std::string>{"ok"});
}

std::map<std::string, std::vector<uint8_t>> StationControl::Store() {
  std::map<std::string, std::vector<uint8_t>> store;
  for (const std::string& line : Call("store")) {
    size_t blank = line.find(' ');
    std::vector<uint8_t> code = Unhex(line.substr(0, blank));
    std::string value = line.substr(blank + 1);
    // A value of "-" is stored as an empty vector. Later lines with the same code replace earlier
    // ones.
    store[std::string(code.begin(), code.end())] = value == "-" ? std::vector<uint8_t>() : Unhex(value);
  }
  return store;
}

std::vector<uint8_t> StationControl::WpaKey() {
  const std::vector<std::string> reply = Call("wpa-key");
  // Any reply other than exactly one line gives an empty key.
  return reply.size() == 1 ? Unhex(reply[0]) : std::vector<uint8_t>();
}

std::vector<StationEvent> StationControl::Log() {
  std::vector<StationEvent> events;
  for (const std::string& line : Call("log")) {
    std::istringstream in(line);
    StationEvent e;
    in >> e.kind;
    std::string word;
    while (in >> word) {
      size_t eq = word.find('=');
      e.fields[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
    }
    events.push_back(e);
  }
  return events;
}

std::vector<StationEvent> StationControl::Log(const std::string& kind) {
  std::vector<StationEvent> out;
  // The whole log is fetched again on each call and then filtered by kind.
  for (StationEvent& e : Log())
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::string StationControl::Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    // High nibble first, then the low one: 0x5A becomes "5a".
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::vector<uint8_t> StationControl::Unhex(const std::string& text) {
  std::vector<uint8_t> bytes;
  if (text == "-") return bytes;
  // Digits are read in pairs, and an odd final digit is ignored. std::stoul throws
  // std::invalid_argument on a pair that is not hex.
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
  return bytes;
}
