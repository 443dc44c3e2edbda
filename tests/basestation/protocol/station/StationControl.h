#pragma once
// The test side of the simulated station's control port: reset it with
// switches, read its property store and its event log.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct StationEvent {
  std::string kind;
  std::map<std::string, std::string> fields;
  std::string Field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
};

class StationControl {
 public:
  // "127.0.0.1:<port>" of the station's configuration port.
  static std::string Host();
  static uint16_t Port();

  // Talks to the control port at "host:port" from now on (a station in
  // another namespace); an empty text goes back to the environment's port
  // on 127.0.0.1.
  static void UseControlPort(const std::string& hostPort);

  // Back to the fixture store and an empty log, with switches such as
  // "kx_status=-7 stall=[21]" (values are JSON).
  static void Reset(const std::string& switches = "");
  // Back to the store file `store` (a path under tests/ of the source tree)
  // in place of the one the station started with; the station listens again
  // at once after each restart a write asks of it. Tests built with
  // VENTORA_SOURCE_DIR only.
  static inline void UseStore(const std::string& store);
  // Changes only the switches named, keeping the store and the log.
  static void Switch(const std::string& switches);
  // Stores the value of a code (4 characters), or removes it.
  static void Set(const std::string& code, const std::vector<uint8_t>& value);
  static void Remove(const std::string& code);
  // Code (4 characters) -> value.
  static std::map<std::string, std::vector<uint8_t>> Store();
  // The WPA Personal key that the stored pass phrase ("raCr") and network
  // name ("raNm") make, derived by the station on its own (Python's
  // hashlib), never by the library.
  static std::vector<uint8_t> WpaKey();
  static std::vector<StationEvent> Log();
  static std::vector<StationEvent> Log(const std::string& kind);

  static std::string Hex(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> Unhex(const std::string& text);

  // One line to any control port of the simulators ("host:port": a
  // station's, or the advertiser's); the whole reply, which ends with "end"
  // or when the peer closes. A simulator that is still starting refuses
  // connections: that is tried again for about ten seconds.
  static std::string Send(const std::string& hostPort, const std::string& line);

 private:
  static std::vector<std::string> Call(const std::string& line);
};

#ifdef VENTORA_SOURCE_DIR
inline void StationControl::UseStore(const std::string& store) {
  Reset("refuse_after_restart=0 fixture=\"" + std::string(VENTORA_SOURCE_DIR) + "/tests/" + store + "\"");
}
#endif
