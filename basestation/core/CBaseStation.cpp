// The wizard's station object: defaults only; the converters live beside it.
#include "basestation/core/CBaseStation.h"

const char16_t kDefaultStationPassword[] = u"tinsel";
const char16_t kDummyNetworkName[] = u"Dummy Ventora Network";

CBaseStation::CBaseStation(bool dummy)
    : m_isDummy(dummy ? 1 : 0),
      m_accessPassword(kDefaultStationPassword),
      m_networkName(dummy ? kDummyNetworkName : u""),
      m_newPassword(kDefaultStationPassword) {
  m_constructedNetworkName = m_networkName;
}
