// The factory through which the sheet makes its station manager: the
// program's own (CreateStationManager, CBaseStationManager.cpp) unless a
// test installed another.
#include "setup-assistant/app/StationManagerInterface.h"

namespace {

StationManagerFactory gFactory = nullptr;

}  // namespace

void SetStationManagerFactory(StationManagerFactory factory) { gFactory = factory; }

std::unique_ptr<IStationManager> MakeStationManager() {
  return gFactory != nullptr ? gFactory() : CreateStationManager();
}
