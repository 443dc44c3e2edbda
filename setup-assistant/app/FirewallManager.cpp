/*
 * Wraps the firewall helper calls behind an init flag, so each query or change first checks that
 * FirewallInitialize succeeded and otherwise returns the not-initialized code. Init keeps the
 * profile handle, Quit releases it, and the destructor calls Quit when Init succeeded.
 * RegisterPort records whether UDP 5353 was already open and then adds it under the given name.
 */
#include "setup-assistant/app/FirewallManager.h"

#include "basestation/win32/Firewall.h"
#include "setup-assistant/app/WizardLog.h"

namespace {
const LONG kMulticastDnsPort = 5353;
const StatusCode kNotInitialized = static_cast<StatusCode>(0x800401F0);  // CO_E_NOTINITIALIZED
}  // namespace

CFirewallManager::CFirewallManager() : m_profile(nullptr), m_initialized(0), m_portAlreadyEnabled(0) {}

CFirewallManager::~CFirewallManager() {
  if (m_initialized) Quit();
}

StatusCode CFirewallManager::Init() {
  StatusCode status = 0;
  // A second Init keeps the first profile and returns 0.
  if (m_initialized) {
    WizardLog(L"CFirewallManager::Init(): Warning: Init was called more than once");
  } else {
    status = FirewallInitialize(&m_profile);
    if (status != 0) {
      // Cleared so a failed Init leaves no handle for Quit or the destructor to release.
      m_profile = nullptr;
      WizardLog(L"CFirewallManager::Init(): FirewallInitialize failed. Error code %ld", static_cast<long>(status));
    } else {
      m_initialized = 1;
    }
  }
  WizardLog(L"CFirewallManager::Init() returns %ld", static_cast<long>(status));
  return status;
}

StatusCode CFirewallManager::Quit() {
  if (!m_initialized) {
    WizardLog(L"CFirewallManager::Quit(): Warning: Init wasn't called before Quit");
    // Quit before a successful Init returns the code and changes nothing.
    return kNotInitialized;
  }
  // m_initialized drops to 0 below, so the destructor does not clean up a second time.
  FirewallCleanup(m_profile);
  m_profile = nullptr;
  m_initialized = 0;
  return 0;
}

StatusCode CFirewallManager::GetFirewallStatus(uint8_t* isOn, uint8_t* exceptionsAllowed) {
  if (!m_initialized) {
    WizardLog(L"CFirewallManager::GetFirewallStatus(): Error: Init wasn't called before");
    return kNotInitialized;
  }
  const StatusCode status = FirewallIsOn(m_profile, isOn, exceptionsAllowed);
  if (status != 0)
    WizardLog(L"CFirewallManager::GetFirewallStatus(): Error: FirewallIsOn failed. Error code %ld",
              static_cast<long>(status));
  return status;
}

StatusCode CFirewallManager::IsPortEnabled(uint8_t* enabled) {
  if (!m_initialized) {
    WizardLog(L"CFirewallManager: Error: Init wasn't called before");
    return kNotInitialized;
  }
  // Asks about UDP 5353 only; the answer goes to *enabled.
  const StatusCode status = FirewallIsPortEnabled(m_profile, kMulticastDnsPort, NET_FW_IP_PROTOCOL_UDP, enabled);
  if (status != 0)
    WizardLog(L"CFirewallManager: Error: FirewallIsPortEnabled failed. Error code %ld", static_cast<long>(status));
  return status;
}

StatusCode CFirewallManager::RegisterPort(const wchar_t* name) {
  if (!m_initialized) {
    WizardLog(L"CFirewallManager: Error: Init wasn't called before");
    return kNotInitialized;
  }
  uint8_t enabled = 0;
  StatusCode status = IsPortEnabled(&enabled);
  // A failed query returns its code without adding the port or changing m_portAlreadyEnabled.
  if (status != 0) return status;
  // Recorded before adding, so WasPortAlreadyEnabled reports the state found even if the add then
  // fails.
  m_portAlreadyEnabled = enabled;
  // Called whether or not the port was already open.
  status = FirewallAddPort(m_profile, kMulticastDnsPort, NET_FW_IP_PROTOCOL_UDP, name);
  if (status == 0)
    WizardLog(L"CFirewallManager: port registered");
  else
    WizardLog(L"CFirewallManager: Error: FirewallAddPort failed. Error code %ld", static_cast<long>(status));
  return status;
}
