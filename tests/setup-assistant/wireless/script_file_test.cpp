// The stand-in as a run of the whole program uses it: scripted from a file,
// writing the preferred lists it is given to a file.
#include "WirelessTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// GetTempPathA's result ends in a separator, so the name is appended directly.
std::string TempFile(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

TEST_F(WirelessTest, ScriptFileAndListLog) {
  std::string script = TempFile("wzc-script.txt"), logFile = TempFile("wzc-lists.txt");
  // The list log is removed first, so the file read at the end holds only what this run wrote.
  std::remove(logFile.c_str());
  {
    std::ofstream out(script);
    out << "# a station's network and a neighbour's\n"
           "interface {11111111-2222-3333-4444-555555555555} unmanaged\n"
           "interface adapter 10.99.0.2\n"
           "capabilities 4 4 6 6\n"
           "network auth=7 privacy=6 key=0a0b0c after=2 ssid=Orbel Network 0a1b2c\n"
           "network ssid=Next Door\n"
           "associated Next Door\n";
  }
  // Sets both variables for the rest of the test; the destructor removes them even when an ASSERT
  // returns early, so later tests load with no script and no log.
  struct Environment {
    Environment(const std::string& script, const std::string& log) {
      _putenv_s("VENTORA_WZC_SCRIPT", script.c_str());
      _putenv_s("VENTORA_WZC_LOG", log.c_str());
    }
    ~Environment() {
      _putenv("VENTORA_WZC_SCRIPT=");
      _putenv("VENTORA_WZC_LOG=");
    }
  } environment(script, logFile);
  Load("capabilities", false);

  EXPECT_EQ(0u, layer->GetInterfaceGUID());
  EXPECT_TRUE(layer->IsWPA2Supported());
  DWORD count = 0;
  const WirelessNetworkEntry* networks = nullptr;
  ASSERT_EQ(0u, layer->GetNetworkList(&count, &networks));
  ASSERT_EQ(2u, count);
  EXPECT_EQ(u"Orbel Network 0a1b2c", NetworkName(networks[0].ssid));
  EXPECT_EQ(kWzcAuthWpa2Psk, networks[0].authenticationMode);
  EXPECT_EQ(u"Next Door", NetworkName(networks[1].ssid));
  EXPECT_EQ(kWzcPrivacyNone, networks[1].privacy);
  std::wstring name;
  ASSERT_EQ(0u, layer->GetConnected(&name));
  EXPECT_EQ(L"Next Door", name);

  const BYTE key[3] = {0x0a, 0x0b, 0x0c};
  WLAN_PROFILE p = Profile(L"Orbel Network 0a1b2c", kWzcAuthWpa2Psk, kWzcPrivacyAes, key, 3);
  ASSERT_EQ(0u, layer->SetNetworkProfile(L"Orbel Network 0a1b2c", &p));
  // The first check after the profile is set reports 1237; the next one reports the newly joined
  // network.
  EXPECT_EQ(1237u, layer->GetConnected(&name));  // the service is still joining
  ASSERT_EQ(0u, layer->GetConnected(&name));
  EXPECT_EQ(L"Orbel Network 0a1b2c", name);

  // The log must hold exactly one preferred-list write, with the key in hexadecimal just as the
  // profile gave it.
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ("preferred list: 1 entries, index 0\n"
            "  ssid \"Orbel Network 0a1b2c\" authentication 7 privacy 6 key 0a0b0c\n",
            text.str());
  // The stream is closed first, because Windows does not remove a file that is still open.
  in.close();
  std::remove(script.c_str());
  std::remove(logFile.c_str());
}

}  // namespace
