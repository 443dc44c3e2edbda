#pragma once
// CFirewallManager: the wizard's hold on Windows Firewall, so that multicast
// DNS (UDP 5353) can reach it. Init and Quit bracket every use on the UI
// thread; every call logs what went wrong.
#include <windows.h>
#include <ole2.h>
#include <netfw.h>

#include <cstdint>

#include "common/StatusCode.h"

class CFirewallManager {
 public:
  CFirewallManager();
  ~CFirewallManager();  // Quit, when initialised
  CFirewallManager(const CFirewallManager&) = delete;
  CFirewallManager& operator=(const CFirewallManager&) = delete;

  StatusCode Init();
  StatusCode Quit();
  StatusCode GetFirewallStatus(uint8_t* isOn, uint8_t* exceptionsAllowed);
  // Is UDP 5353 globally open?
  StatusCode IsPortEnabled(uint8_t* enabled);
  // Opens UDP 5353 under `name` unless it is open already.
  StatusCode RegisterPort(const wchar_t* name);

  bool IsInitialized() const { return m_initialized != 0; }
  bool WasPortAlreadyEnabled() const { return m_portAlreadyEnabled != 0; }

 private:
  INetFwProfile* m_profile;
  uint8_t m_initialized;
  uint8_t m_portAlreadyEnabled;
};
