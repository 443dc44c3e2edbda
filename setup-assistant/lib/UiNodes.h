#pragma once
// The wizard's UI nodes. A node is known by its name, compared exactly
// (case-sensitive); the list's order is only the order of declaration, and
// nothing may depend on a node's position in it. The empty name is a node
// too: the one that no rule leads to on purpose (its page says so).
#include <cstddef>
#include <string>

namespace uinode {

extern const wchar_t* const AppLaunch;
extern const wchar_t* const WelcomeScreen;
extern const wchar_t* const WelcomeBack;
extern const wchar_t* const ScanForNetworks;
extern const wchar_t* const HowManyNetworks;
extern const wchar_t* const OnePlusOtherAndOneUnconf;  // "1PlusOtherAnd1Unconf"
extern const wchar_t* const TwoPlusUnConf;             // "2PlusUnConf"
extern const wchar_t* const AskWhichUnonfNetwork;      // spelled so
extern const wchar_t* const AskWhichNetwork;
extern const wchar_t* const AskWhichNetworkWhenJoin;
extern const wchar_t* const AskWhichNetworkWhenExtend;
extern const wchar_t* const OneUnconf;                 // "1Unconf"
extern const wchar_t* const OnePlusConf;               // "1PlusConf"
extern const wchar_t* const AskWhichVentoraBaseStation;
extern const wchar_t* const AskWhichVentoraBaseStationWhenJoin;
extern const wchar_t* const AskWhichVentoraBaseStationWhenExtend;
extern const wchar_t* const AskWhichUnconfVentoraBaseStation;
extern const wchar_t* const CreateOrJoinNetwork;
extern const wchar_t* const CurrentSettings;
extern const wchar_t* const CreateOrJoinNetworkOnStartAgain;
extern const wchar_t* const JoinOrExtendNetwork;
extern const wchar_t* const JoinOrExtendNetworkOnStartAgain;
extern const wchar_t* const JoinNetworkPassword;
extern const wchar_t* const ExtendNetworkPassword;
extern const wchar_t* const SelectNetworkToJoin;
extern const wchar_t* const SelectNetworkToExtend;
extern const wchar_t* const JoinSetupComplete;
extern const wchar_t* const ExtendSelectMainBaseStation;
extern const wchar_t* const ExtendOneMainBaseStation;
extern const wchar_t* const CreateExtendedNetwork;
extern const wchar_t* const UnconfEZIntro;
extern const wchar_t* const ConfiguredEZIntro;
extern const wchar_t* const JoinEZIntro;
extern const wchar_t* const ExtendEZIntro;
extern const wchar_t* const NetworkNameSetup;
extern const wchar_t* const WirelessSecuritySetup;
extern const wchar_t* const BasePWSetup;
extern const wchar_t* const PPPoESettings;
extern const wchar_t* const DHCPSettings;
extern const wchar_t* const ConnectVia;
extern const wchar_t* const InternetSettings;
extern const wchar_t* const InternetTcpIp;
extern const wchar_t* const InternetPPPoe;
extern const wchar_t* const ConfirmEntireConfig;
extern const wchar_t* const Congrats;
extern const wchar_t* const CongratsWhenJoin;
extern const wchar_t* const CongratsWhenExtend;
extern const wchar_t* const BridgeModeOnOff;
extern const wchar_t* const CannotConnectToNetwork;
extern const wchar_t* const CannotConnectToNetworkAfterWrite;
extern const wchar_t* const CannotReadFromVentora;
extern const wchar_t* const CannotWriteToVentora;
extern const wchar_t* const ErrJoinNotAllowed;
extern const wchar_t* const ExtendNotAllowed;
extern const wchar_t* const ErrNotT38;
extern const wchar_t* const ErrUnsupportedBaseStation;
extern const wchar_t* const ExtendNotAllowedOnWPAK47Main;
extern const wchar_t* const ExtendNotAllowedOnWPAT38Main;
extern const wchar_t* const ExtendNotAllowedOnWPAK47Remote;
extern const wchar_t* const ExtendNotAllowedOnWPAT38Remote;
extern const wchar_t* const CheckBSFirmwareVersion;
extern const wchar_t* const NavigationError;

// Every node name in declaration order.
extern const wchar_t* const kAll[];
extern const size_t kCount;

// Is `name` one of the declared nodes?
bool IsKnown(const std::wstring& name);

}  // namespace uinode
