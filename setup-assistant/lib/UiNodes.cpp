/*
 * Defines each wizard node's name as a wide-string constant, gathers them in kAll, and checks by a
 * linear scan whether a given name is one of them. The constants and kAll follow the header's
 * order of declaration. kCount is derived from kAll's size, and IsKnown walks kAll up to kCount,
 * so a node counts as known only once it is both defined here and listed in kAll.
 */
#include "setup-assistant/lib/UiNodes.h"

namespace uinode {

// Each constant points at a literal whose text is the node's name. Callers compare those texts,
// not the pointers, so two nodes with the same text could not be told apart.
const wchar_t* const AppLaunch = L"AppLaunch";
const wchar_t* const WelcomeScreen = L"WelcomeScreen";
const wchar_t* const WelcomeBack = L"WelcomeBack";
const wchar_t* const ScanForNetworks = L"ScanForNetworks";
const wchar_t* const HowManyNetworks = L"HowManyNetworks";
// A C++ identifier cannot begin with a digit, so a node whose name starts with one gets a
// spelled-out identifier while its string keeps the digit.
const wchar_t* const OnePlusOtherAndOneUnconf = L"1PlusOtherAnd1Unconf";
const wchar_t* const TwoPlusUnConf = L"2PlusUnConf";
const wchar_t* const AskWhichUnonfNetwork = L"AskWhichUnonfNetwork";
const wchar_t* const AskWhichNetwork = L"AskWhichNetwork";
const wchar_t* const AskWhichNetworkWhenJoin = L"AskWhichNetworkWhenJoin";
const wchar_t* const AskWhichNetworkWhenExtend = L"AskWhichNetworkWhenExtend";
const wchar_t* const OneUnconf = L"1Unconf";
const wchar_t* const OnePlusConf = L"1PlusConf";
const wchar_t* const AskWhichVentoraBaseStation = L"AskWhichVentoraBaseStation";
const wchar_t* const AskWhichVentoraBaseStationWhenJoin = L"AskWhichVentoraBaseStationWhenJoin";
const wchar_t* const AskWhichVentoraBaseStationWhenExtend = L"AskWhichVentoraBaseStationWhenExtend";
const wchar_t* const AskWhichUnconfVentoraBaseStation = L"AskWhichUnconfVentoraBaseStation";
const wchar_t* const CreateOrJoinNetwork = L"CreateOrJoinNetwork";
const wchar_t* const CurrentSettings = L"CurrentSettings";
const wchar_t* const CreateOrJoinNetworkOnStartAgain = L"CreateOrJoinNetworkOnStartAgain";
const wchar_t* const JoinOrExtendNetwork = L"JoinOrExtendNetwork";
const wchar_t* const JoinOrExtendNetworkOnStartAgain = L"JoinOrExtendNetworkOnStartAgain";
const wchar_t* const JoinNetworkPassword = L"JoinNetworkPassword";
const wchar_t* const ExtendNetworkPassword = L"ExtendNetworkPassword";
const wchar_t* const SelectNetworkToJoin = L"SelectNetworkToJoin";
const wchar_t* const SelectNetworkToExtend = L"SelectNetworkToExtend";
const wchar_t* const JoinSetupComplete = L"JoinSetupComplete";
const wchar_t* const ExtendSelectMainBaseStation = L"ExtendSelectMainBaseStation";
const wchar_t* const ExtendOneMainBaseStation = L"ExtendOneMainBaseStation";
const wchar_t* const CreateExtendedNetwork = L"CreateExtendedNetwork";
const wchar_t* const UnconfEZIntro = L"UnconfEZIntro";
const wchar_t* const ConfiguredEZIntro = L"ConfiguredEZIntro";
const wchar_t* const JoinEZIntro = L"JoinEZIntro";
const wchar_t* const ExtendEZIntro = L"ExtendEZIntro";
const wchar_t* const NetworkNameSetup = L"NetworkNameSetup";
const wchar_t* const WirelessSecuritySetup = L"WirelessSecuritySetup";
const wchar_t* const BasePWSetup = L"BasePWSetup";
const wchar_t* const PPPoESettings = L"PPPoESettings";
const wchar_t* const DHCPSettings = L"DHCPSettings";
const wchar_t* const ConnectVia = L"ConnectVia";
const wchar_t* const InternetSettings = L"InternetSettings";
const wchar_t* const InternetTcpIp = L"InternetTcpIp";
const wchar_t* const InternetPPPoe = L"InternetPPPoe";
const wchar_t* const ConfirmEntireConfig = L"ConfirmEntireConfig";
const wchar_t* const Congrats = L"Congrats";
const wchar_t* const CongratsWhenJoin = L"CongratsWhenJoin";
const wchar_t* const CongratsWhenExtend = L"CongratsWhenExtend";
const wchar_t* const BridgeModeOnOff = L"BridgeModeOnOff";
const wchar_t* const CannotConnectToNetwork = L"CannotConnectToNetwork";
const wchar_t* const CannotConnectToNetworkAfterWrite = L"CannotConnectToNetworkAfterWrite";
const wchar_t* const CannotReadFromVentora = L"CannotReadFromVentora";
const wchar_t* const CannotWriteToVentora = L"CannotWriteToVentora";
const wchar_t* const ErrJoinNotAllowed = L"ErrJoinNotAllowed";
const wchar_t* const ExtendNotAllowed = L"ExtendNotAllowed";
const wchar_t* const ErrNotT38 = L"ErrNotT38";
const wchar_t* const ErrUnsupportedBaseStation = L"ErrUnsupportedBaseStation";
const wchar_t* const ExtendNotAllowedOnWPAK47Main = L"ExtendNotAllowedOnWPAK47Main";
const wchar_t* const ExtendNotAllowedOnWPAT38Main = L"ExtendNotAllowedOnWPAT38Main";
const wchar_t* const ExtendNotAllowedOnWPAK47Remote = L"ExtendNotAllowedOnWPAK47Remote";
const wchar_t* const ExtendNotAllowedOnWPAT38Remote = L"ExtendNotAllowedOnWPAT38Remote";
const wchar_t* const CheckBSFirmwareVersion = L"CheckBSFirmwareVersion";
const wchar_t* const NavigationError = L"NavigationError";

// kAll copies the pointer values of the constants above, so each must be defined before this
// array, because objects at namespace scope in one file are initialized in order of definition. A
// node defined above but left out here is rejected by IsKnown.
const wchar_t* const kAll[] = {
    AppLaunch,
    WelcomeScreen,
    WelcomeBack,
    ScanForNetworks,
    HowManyNetworks,
    OnePlusOtherAndOneUnconf,
    TwoPlusUnConf,
    AskWhichUnonfNetwork,
    AskWhichNetwork,
    AskWhichNetworkWhenJoin,
    AskWhichNetworkWhenExtend,
    OneUnconf,
    OnePlusConf,
    AskWhichVentoraBaseStation,
    AskWhichVentoraBaseStationWhenJoin,
    AskWhichVentoraBaseStationWhenExtend,
    AskWhichUnconfVentoraBaseStation,
    CreateOrJoinNetwork,
    CurrentSettings,
    CreateOrJoinNetworkOnStartAgain,
    JoinOrExtendNetwork,
    JoinOrExtendNetworkOnStartAgain,
    JoinNetworkPassword,
    ExtendNetworkPassword,
    SelectNetworkToJoin,
    SelectNetworkToExtend,
    JoinSetupComplete,
    ExtendSelectMainBaseStation,
    ExtendOneMainBaseStation,
    CreateExtendedNetwork,
    UnconfEZIntro,
    ConfiguredEZIntro,
    JoinEZIntro,
    ExtendEZIntro,
    NetworkNameSetup,
    WirelessSecuritySetup,
    BasePWSetup,
    PPPoESettings,
    DHCPSettings,
    ConnectVia,
    InternetSettings,
    InternetTcpIp,
    InternetPPPoe,
    ConfirmEntireConfig,
    Congrats,
    CongratsWhenJoin,
    CongratsWhenExtend,
    BridgeModeOnOff,
    CannotConnectToNetwork,
    CannotConnectToNetworkAfterWrite,
    CannotReadFromVentora,
    CannotWriteToVentora,
    ErrJoinNotAllowed,
    ExtendNotAllowed,
    ErrNotT38,
    ErrUnsupportedBaseStation,
    ExtendNotAllowedOnWPAK47Main,
    ExtendNotAllowedOnWPAT38Main,
    ExtendNotAllowedOnWPAK47Remote,
    ExtendNotAllowedOnWPAT38Remote,
    CheckBSFirmwareVersion,
    NavigationError,
};
// Derived from the array itself, so adding or removing an entry in kAll needs no other change. The
// header declares kAll without a bound, so other files learn its length only from kCount, which is
// 62 here.
const size_t kCount = sizeof(kAll) / sizeof(kAll[0]);

// Compares the name's characters with each entry in turn, case-sensitively (std::wstring against a
// C string compares content, not addresses), and stops at the first match. For example, L"1Unconf"
// stops at the twelfth entry. No entry is empty, so IsKnown(L"") returns false.
bool IsKnown(const std::wstring& name) {
  for (size_t i = 0; i < kCount; ++i)
    if (name == kAll[i]) return true;
  return false;
}

}  // namespace uinode
