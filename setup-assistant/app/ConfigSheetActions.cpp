// The wizard's long steps (IWizardActions): joining networks, reading with
// the password attempts, the firmware check, writing and extending. They are
// members of the sheet and run inside its transitions.
//
// They belong with the station manager and come with it: each body here
// says in the log that it is not there yet and leads to the page that says
// no rule applies.
#include "setup-assistant/app/ConfigSheet.h"

std::wstring CConfigSheet::CheckBaseStationFWCurrent(const std::wstring& calling, CBaseStation*) {
  Log(L"CConfigSheet::CheckBaseStationFWCurrent: not available, called from %s", calling.c_str());
  return L"";
}

std::wstring CConfigSheet::ProceedFromIntro(const std::wstring& node) {
  Log(L"CConfigSheet::ProceedFromIntro: not available, called from %s", node.c_str());
  return L"";
}

std::wstring CConfigSheet::ProceedFromNetworkChoice(const std::wstring& node) {
  Log(L"CConfigSheet::ProceedFromNetworkChoice: not available, called from %s", node.c_str());
  return L"";
}

std::wstring CConfigSheet::ReadSelectedBaseStation(const std::wstring& node) {
  Log(L"CConfigSheet::ReadSelectedBaseStation: not available, called from %s", node.c_str());
  return L"";
}

std::wstring CConfigSheet::ExtendFromMainBaseStation(const std::wstring& calling, CBaseStation*, CBaseStation*) {
  Log(L"CConfigSheet::ExtendFromMainBaseStation: not available, called from %s", calling.c_str());
  return L"";
}

std::wstring CConfigSheet::WriteAndProceed(CBaseStation*, bool, const std::wstring& calling, const std::wstring&) {
  Log(L"CConfigSheet::WriteAndProceed: not available, called from %s", calling.c_str());
  return L"";
}

std::wstring CConfigSheet::WriteJoinAndProceed(CBaseStation*) {
  Log(L"CConfigSheet::WriteJoinAndProceed: not available");
  return L"";
}

std::wstring CConfigSheet::ConnectToNetworkToExtend(CBaseStation*) {
  Log(L"CConfigSheet::ConnectToNetworkToExtend: not available");
  return L"";
}
