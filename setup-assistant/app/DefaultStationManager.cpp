// The station manager the sheet makes. Until the wizard's station manager
// is part of the program, a manager that knows no stations and no wireless
// interface stands in: the wizard runs, and every question finds nothing.
#include "setup-assistant/app/StationManagerInterface.h"

namespace {

class EmptyStationManager : public IStationManager {
 public:
  void Init() override {}
  int32_t GetLastStatus() override { return 0; }
  bool IsWirelessAvailable() override { return false; }
  uint32_t GetUnconfiguredCount() override { return 0; }
  void GetBaseStations(bool, std::vector<CBaseStation*>* out) override { out->clear(); }
  CBaseStation* FindBaseStationByMAC(const uint8_t*) override { return nullptr; }
  CBaseStation* FindBaseStationByNetworkName(const std::u16string&) override { return nullptr; }
  void GetNetworkNames(std::vector<std::u16string>* out, bool, bool) override { out->clear(); }
  void SetSimulation(bool, const std::u16string&, const uint32_t*) override {}
  void AddDummyBaseStation() override {}
};

StationManagerFactory gFactory = nullptr;

}  // namespace

std::unique_ptr<IStationManager> CreateStationManager() { return std::make_unique<EmptyStationManager>(); }

void SetStationManagerFactory(StationManagerFactory factory) { gFactory = factory; }

std::unique_ptr<IStationManager> MakeStationManager() {
  return gFactory != nullptr ? gFactory() : CreateStationManager();
}
