// Resource ids of the Ventora Setup Assistant. The numbers are fixed: the
// program's code, help contexts and tests refer to them. Add new ids in the
// section of their kind.
#pragma once

// ---------------------------------------------------------------- icons
#define IDI_ASSISTANT                   550   // the large icon
#define IDI_ASSISTANT_SMALL             547

// ---------------------------------------------------------------- bitmaps
// Header pictures: the left banner and the top strip of the sheet, with the
// part that lies behind the pages.
#define IDB_HEADER_NEUTRAL              544   // no model chosen
// The compact model's header sits at 135, apart from the 54x run of the other two headers. Product
// id 102 is the model IDS_MODEL_NAME_COMPACT names, so a station of that model pairs this picture
// with that name.
#define IDB_HEADER_COMPACT              135   // the compact model (product id 102)
// The larger model is product id 3, the one IDS_MODEL_NAME_LARGE names. With IDB_HEADER_NEUTRAL
// this gives one header for each case: no model, compact or large.
#define IDB_HEADER_LARGE                543   // the larger model
// The progress strip's twelve frames, in order.
#define IDB_PROGRESS_FIRST              511
// The frames must stay a gapless run: 522 - 511 + 1 = 12 frames, so frame k (0 to 11) is
// IDB_PROGRESS_FIRST + k. A thirteenth frame cannot take 523, which IDB_WELCOME holds.
#define IDB_PROGRESS_LAST               522
// IDB_WELCOME and IDD_WELCOME (108) are different resource types, a bitmap and a dialog template,
// so each is looked up on its own and their numbers never clash.
#define IDB_WELCOME                     523   // magenta is transparent

// ---------------------------------------------------------------- dialogs
#define IDD_NAVIGATION_ERROR            140
// The debug window's controls are the ids marked (145) below, and its own texts are the IDS_DBG_
// strings at 4000-4003.
#define IDD_DEBUG_WINDOW                145
// One template holds the station's names and passwords, WAN addresses, modem, ISP and PPPoE fields
// and flags; its controls carry the IDC_PROP_ prefix and are listed under (510).
#define IDD_BASESTATION_PROPERTIES      510
// Internet connection pages (InternetPages.rc)
#define IDD_CONNECT_VIA                 126
// Template 149 holds the modem account page, whose IDC_MODEM_ controls are listed under (149)
// below.
#define IDD_CONNECTION_SETTINGS         149
// The PPPoE account page (161) and the PPPoE confirmation (505) use the same IDC_PPPOE_ controls,
// which are listed once below.
#define IDD_INTERNET_PPPOE              161
#define IDD_INTERNET_TCPIP              500
// The DHCP confirmation's controls are the IDC_DHCP_ ids, including the label rows at 1850-1852
// and 1900-1902 near the end of the file.
#define IDD_DHCP_SETTINGS               504
#define IDD_PPPOE_SETTINGS              505

// ---------------------------------------------------------------- controls
#ifndef IDC_STATIC
#define IDC_STATIC                      (-1)
#endif
// The wizard sheet
#define IDC_STEP_TITLE                  5001
// The navigation-error page (140)
#define IDC_NAVIGATION_NODE             1014
// The debug window (145)
#define IDC_DBG_UPDATE_BASESTATION      1024
#define IDC_DBG_ADD_DUMMY               1025
#define IDC_DBG_DUMP                    1135
#define IDC_DBG_PROPERTIES              1189
#define IDC_DBG_ACTUAL_NETWORKS         2070
#define IDC_DBG_SINGLE_NETWORK          2071
#define IDC_DBG_NETWORK                 2072
#define IDC_DBG_NOT_CONFIGURED          2073
#define IDC_DBG_WAN_LINK                2074
#define IDC_DBG_WAN_UNKNOWN             2076
#define IDC_DBG_WAN_DHCP                2077
#define IDC_DBG_WAN_PPPOE               2078
#define IDC_DBG_NO_MODEM                2083
// Base station properties (510)
#define IDC_PROP_NETWORK_NAME           1137
#define IDC_PROP_NETWORK_PASSWORD       1139
#define IDC_PROP_NAME                   1141
#define IDC_PROP_CURRENT_PASSWORD       1143
#define IDC_PROP_NEW_PASSWORD           1172
// The WAN rows run 2060-2064 in the order address, mask, router and two name servers. The TCP/IP
// page's 2046-2049 and the DHCP page's 2053-2057 keep the same order.
#define IDC_PROP_WAN_ADDRESS            2060
#define IDC_PROP_SUBNET_MASK            2061
#define IDC_PROP_ROUTER                 2062
#define IDC_PROP_DNS1                   2063
#define IDC_PROP_DNS2                   2064
#define IDC_PROP_DOMAIN                 1154
#define IDC_PROP_DHCP_CLIENT_ID         1156
#define IDC_PROP_ISP_USER               1158
#define IDC_PROP_ISP_PASSWORD           1160
#define IDC_PROP_PRIMARY_PHONE          1164
#define IDC_PROP_SECONDARY_PHONE        1166
#define IDC_PROP_PPPOE_USER             1174
#define IDC_PROP_PPPOE_PASSWORD         1176
#define IDC_PROP_PPPOE_SERVICE          1178
#define IDC_PROP_MODEM_INSTALLED        2036
#define IDC_PROP_AUTO_DIAL              1152
#define IDC_PROP_IGNORE_DIALTONE        1179
#define IDC_PROP_CONFIGURED             1180
#define IDC_PROP_WAN_LINK               1181
#define IDC_PROP_DHCP                   1182
#define IDC_PROP_NAT                    1183
#define IDC_PROP_PPPOE                  1184
#define IDC_PROP_USB                    1185
#define IDC_PROP_COMPACT_MODEL          1186
#define IDC_PROP_OUR_STATION            1187
#define IDC_PROP_DIRECT_CONNECTION      1188
#define IDC_PROP_SECURITY               2044
#define IDC_PROP_CONNECT_VIA            2037
#define IDC_PROP_TCPIP                  2038
#define IDC_PROP_ISP                    2039
#define IDC_PROP_REFRESH                1190
#define IDC_PROP_UPDATE                 1191
// ---- Internet connection pages ----
// Connection kind (126)
#define IDC_VIA_MODEM                   1029
// The connection kinds are one run, 1029-1033, in the order modem, DSL, PPPoE, LAN and none. A
// range from IDC_VIA_MODEM to IDC_VIA_NONE therefore covers exactly these five and no other
// control.
#define IDC_VIA_DSL                     1030
#define IDC_VIA_PPPOE                   1031
#define IDC_VIA_LAN                     1032
#define IDC_VIA_NONE                    1033
// Modem account (149)
#define IDC_MODEM_AOL                   1035
// The account choice is an adjacent pair: AOL at 1035, any other provider at 1036.
#define IDC_MODEM_OTHER_ISP             1036
#define IDC_MODEM_PRIMARY_LABEL         1037
#define IDC_MODEM_SECONDARY_LABEL       1038
#define IDC_MODEM_AUTO_DIAL             1042
#define IDC_MODEM_IGNORE_DIAL_TONE      1043
#define IDC_MODEM_COUNTRY               1050
#define IDC_MODEM_DIALING               1051
#define IDC_MODEM_DISCONNECT            1052
#define IDC_MODEM_USER_LABEL            1053
#define IDC_MODEM_PASSWORD_LABEL        1054
#define IDC_MODEM_USER                  1058
#define IDC_MODEM_PASSWORD              1059
#define IDC_MODEM_PHONE                 1060
// This is the same number, 1062, as IDC_TCPIP_DOMAIN. Control ids need to be unique only inside
// one dialog template, and 149 and 500 are separate templates.
#define IDC_MODEM_DOMAIN                1062
#define IDC_MODEM_PRIMARY               1063
#define IDC_MODEM_SECONDARY             1064
#define IDC_MODEM_NAME_SERVER           2148
// The labels 6500-6507 lie outside the 6100-6499 block that the network pages number for
// themselves, so the two blocks never meet.
#define IDC_MODEM_PHONE_LABEL           6500
#define IDC_MODEM_NAME_SERVER_LABEL     6501
#define IDC_MODEM_NAME_SERVER_OPTIONAL  6502
#define IDC_MODEM_DOMAIN_LABEL          6503
#define IDC_MODEM_DOMAIN_OPTIONAL       6504
#define IDC_MODEM_COUNTRY_LABEL         6505
#define IDC_MODEM_DIALING_LABEL         6506
#define IDC_MODEM_DISCONNECT_LABEL      6507
// TCP/IP (500)
#define IDC_TCPIP_CONFIGURE             1079
#define IDC_TCPIP_ADDRESS               2046
#define IDC_TCPIP_MASK                  2047
#define IDC_TCPIP_ROUTER                2048
#define IDC_TCPIP_DNS                   2049
#define IDC_TCPIP_DOMAIN                1062
// 1078 is also IDC_DHCP_CLIENT_ID on the DHCP confirmation (504). Each page looks its control up
// on its own template, so changing one number does not require changing the other.
#define IDC_TCPIP_CLIENT_ID             1078
#define IDC_TCPIP_CLIENT_ID_OPTIONAL    1072
#define IDC_TCPIP_CLIENT_ID_LABEL       1073
// The three rows provided automatically (address, mask and router) are 1074-1076 in that order.
// The DHCP page's counterparts are 1110-1112 in the same order.
#define IDC_TCPIP_AUTO_ADDRESS          1074
#define IDC_TCPIP_AUTO_MASK             1075
#define IDC_TCPIP_AUTO_ROUTER           1076
// PPPoE account (161) and PPPoE confirmation (505)
#define IDC_PPPOE_USE                   1092
#define IDC_PPPOE_DONT_USE              1093
#define IDC_PPPOE_USER                  1094
#define IDC_PPPOE_PASSWORD              1095
#define IDC_PPPOE_SERVICE               1096
#define IDC_PPPOE_VERIFY                1097
// The string with the same role is IDS_PPPOE_SETTINGS_TEXT (215), whose %s takes the model name.
// The DHCP pair is 2161 and 214.
#define IDC_PPPOE_SETTINGS_TEXT         2162
// DHCP confirmation (504)
#define IDC_DHCP_USE                    1103
#define IDC_DHCP_DONT_USE               1104
#define IDC_DHCP_DOMAIN                 1109
#define IDC_DHCP_AUTO_ADDRESS           1110
#define IDC_DHCP_AUTO_MASK              1111
#define IDC_DHCP_AUTO_ROUTER            1112
#define IDC_DHCP_CLIENT_ID              1078
#define IDC_DHCP_ADDRESS                2053
#define IDC_DHCP_MASK                   2054
#define IDC_DHCP_ROUTER                 2055
#define IDC_DHCP_DNS1                   2056
#define IDC_DHCP_DNS2                   2057
#define IDC_DHCP_SETTINGS_TEXT          2161
// ---- end of the Internet connection pages ----

// ---------------------------------------------------------------- strings
#define IDS_SHEET_CAPTION               104
// 142 is also IDD_WAIT's number. Strings, dialog templates, bitmaps and controls are looked up
// separately, so a string id may repeat any of their numbers without a clash.
#define IDS_CANCEL_QUESTION             142
#define IDS_FIREWALL_PORT_NAME          152
#define IDS_FIREWALL_NO_EXCEPTIONS      155
#define IDS_APP_TITLE                   160
#define IDS_NEXT_BUTTON                 176
// Protocol statuses -1 to -29 show string 2001 minus the status; every
// other status shows IDS_UNKNOWN_ERROR.
#define IDS_NO_ERROR                    2001
#define IDS_UNKNOWN_ERROR               2002
// By the status rule above, status s from -1 to -29 gives id 2001 - s. For example, -1 gives 2002
// (IDS_UNKNOWN_ERROR's number) and -29 gives 2030, this id. So every id from 2002 to 2030 is
// within reach of that rule.
#define IDS_INCORRECT_FIRMWARE_ERROR    2030
// The station manager and the long steps
#define IDS_DEFAULT_NETWORK_PREFIX      102   // a new station's network: this, then its MAC's last three bytes
#define IDS_IDENTIFY_FLASHING           114
#define IDS_IDENTIFY_FAILED             117
#define IDS_USE_SAVED_PROFILE           126
#define IDS_WZC_NOT_ACTIVE              136
#define IDS_WIRELESS_SYSTEM_ERROR       149
#define IDS_IDENTIFY_UNSUPPORTED        167
#define IDS_FIRMWARE_UPDATE_FAILED      181
#define IDS_FIRMWARE_UPDATED            183
#define IDS_FIRMWARE_NEWER              184
#define IDS_CONFIRM_OK                  185
#define IDS_CONFIRM_CANCEL              186
// The firmware type strings are scattered, at 187, 195 and 260. They follow no offset from one
// another, so each is named by its own id.
#define IDS_FIRMWARE_TYPE_ZOLT          187
#define IDS_FIRMWARE_RESOURCE_NAME      188
#define IDS_MODEL_NAME_COMPACT          189   // product id 102
#define IDS_MODEL_NAME_LARGE            190   // product id 3
#define IDS_FIRMWARE_TYPE_DRAVONE       195
#define IDS_PASSWORD_INCORRECT          229
#define IDS_FIRMWARE_TYPE_CORVANE       260
// A station whose address discovery never resolved (status 11001).
#define IDS_ADDRESS_NOT_FOUND_ERROR     9001
#define IDS_NO_BUILT_IN_FIRMWARE        9800
// The debug window's own texts
#define IDS_DBG_NO_STATION              4000
#define IDS_DBG_DUMP_TITLE              4001
#define IDS_DBG_PROPERTIES_TITLE        4002
#define IDS_DBG_CONSOLE_TITLE           4003
// Internet connection pages
#define IDS_PROVIDED_AUTOMATICALLY      150
#define IDS_DHCP_SETTINGS_TEXT          214   // %s: the model name
#define IDS_PPPOE_SETTINGS_TEXT         215   // %s: the model name
// Step titles shown above the pages
#define IDS_STEP_INTRODUCTION           3000
#define IDS_STEP_NETWORK_SETUP          3001
#define IDS_STEP_SUMMARY                3002

// ---------------------------------------------------------------- network choice, name, security and password pages
// Templates
#define IDD_NO_NETWORKS                 129
#define IDD_SELECT_NETWORK              131
#define IDD_SELECT_BASESTATION          147
#define IDD_CREATE_JOIN_NETWORK         506
// CJoinNetworkPasswordPage hands this template, together with IDS_STEP_NETWORK_SETUP, to the base
// password page's four-argument constructor.
#define IDD_JOIN_NETWORK_PASSWORD       507
#define IDD_JOIN_NETWORK_SELECT         508
#define IDD_NETWORK_PASSWORD            530
#define IDD_JOIN_EXTEND_NETWORK         533
#define IDD_OTHER_NETWORK               534
#define IDD_NETWORK_NAME                117
#define IDD_WIRELESS_SECURITY           120
// CBasePasswordPage's default constructor uses this template, with IDS_STEP_BASE_STATION_SETUP as
// its step title.
#define IDD_BASE_PASSWORD               123
#define IDD_TWO_RADIO                   537
// Controls whose numbers are fixed
#define IDC_SEC_WPA                     1004
#define IDC_SEC_WEP                     1005
#define IDC_SEC_NONE                    1006
#define IDC_SEC_PASSWORD                1007
#define IDC_SEC_VERIFY                  1008
#define IDC_SEC_PASSWORD_LABEL          1009
#define IDC_SEC_VERIFY_LABEL            1010
#define IDC_SEC_WPA_TEXT                2170
// The base password page fills the intro, the password label and the explanation with texts
// formatted with the model name. It reads the two edits and the remember box. Its verify label has
// an own-range number, 6220.
#define IDC_BPW_INTRO                   1129
#define IDC_BPW_PASSWORD_LABEL          1130
#define IDC_BPW_PASSWORD                1132
#define IDC_BPW_VERIFY                  1133
#define IDC_BPW_EXPLANATION             2150
// Each time the password page is filled, this box loses its visual styles so that it paints on the
// page's background.
#define IDC_BPW_REMEMBER                2081
#define IDC_NN_BASE_NAME                2079
#define IDC_NN_NETWORK_NAME             2080
#define IDC_NN_INTRO                    2155
#define IDC_NN_BASE_INTRO               2156
#define IDC_NN_BASE_LABEL               2157
#define IDC_TWO_INTRO                   2165
#define IDC_TWO_FIRST                   2166
#define IDC_TWO_SECOND                  2167
#define IDC_TWO_SECOND_TEXT             2168
#define IDC_TWO_FIRST_TEXT              2169
// Controls of our own numbering (6100-6499)
#define IDC_CJ_INTRO                    6100
#define IDC_CJ_FIRST                    6101
#define IDC_CJ_FIRST_TEXT               6102
#define IDC_CJ_CREATE                   6103
#define IDC_CJ_CREATE_TEXT              6104
#define IDC_JE_INTRO                    6110
#define IDC_JE_JOIN                     6111
#define IDC_JE_JOIN_TEXT                6112
#define IDC_JE_EXTEND                   6113
#define IDC_JE_EXTEND_TEXT              6114
// The join page reads this control's template text once as a format, then overwrites it with the
// network name filled in. The template text must therefore take the network name as its one
// argument.
#define IDC_JP_PROMPT                   6120
#define IDC_JP_PASSWORD_LABEL           6121
#define IDC_JP_PASSWORD                 6122
#define IDC_JS_INTRO                    6130
#define IDC_JS_EXPLANATION              6131
#define IDC_JS_NETWORK_LABEL            6132
#define IDC_JS_NETWORK                  6133
#define IDC_JS_NAME_LABEL               6134
#define IDC_JS_NAME                     6135
#define IDC_JS_PASSWORD_LABEL           6136
#define IDC_JS_PASSWORD                 6137
#define IDC_JS_VERIFY_LABEL             6138
#define IDC_JS_VERIFY                   6139
// The SB and SN blocks line up: intro, list, scan and identify sit at offsets 0 to 3 in both,
// 6140-6143 and 6150-6153.
#define IDC_SB_INTRO                    6140
#define IDC_SB_LIST                     6141
#define IDC_SB_SCAN                     6142
#define IDC_SB_IDENTIFY                 6143
#define IDC_SN_INTRO                    6150
#define IDC_SN_LIST                     6151
#define IDC_SN_SCAN                     6152
#define IDC_SN_IDENTIFY                 6153
#define IDC_NO_NETWORKS_TEXT            6160
#define IDC_NP_PROMPT                   6170
#define IDC_NP_PASSWORD_LABEL           6171
#define IDC_NP_PASSWORD                 6172
#define IDC_ON_PROMPT                   6180
#define IDC_ON_NAME_LABEL               6181
#define IDC_ON_NAME                     6182
#define IDC_ON_SECURITY_LABEL           6183
#define IDC_ON_SECURITY                 6184
// 6200 is the network name label on the network name page (117), which otherwise uses the fixed
// numbers 2079, 2080 and 2155-2157.
#define IDC_NN_NETWORK_LABEL            6200
#define IDC_SEC_WEP_TEXT                6210
#define IDC_SEC_NONE_TEXT               6211
#define IDC_SEC_INTRO                   6212
#define IDC_BPW_VERIFY_LABEL            6220
// Strings
#define IDS_COLUMN_NAME                 107
// The join password page shows this whenever IsJoinPasswordUsable refuses the password, whatever
// the network's security level.
#define IDS_WPA_PASSWORD_LENGTH         110
#define IDS_NO_NETWORKS_FOUND           113
#define IDS_SELECT_NETWORK              116
#define IDS_COLUMN_MAC_ADDRESS          119
#define IDS_ERR_JOIN_NOT_ALLOWED        120
#define IDS_SELECT_STATION_TO_EXTEND    123
#define IDS_COLUMN_STATION_NAME         130
#define IDS_NETWORK_PROTECTED           131
#define IDS_SELECT_STATION              132
// The extend texts come in four: K47 and T38, each for main and remote, at 133, 178, 179 and 180.
#define IDS_EXTEND_WPA_K47_MAIN         133
#define IDS_NO_STATIONS_FOUND           134
#define IDS_NO_NEW_STATIONS_FOUND       135
#define IDS_PASSWORDS_DIFFER            137
#define IDS_PASSWORD_BLANK              138
#define IDS_ERROR_IN_PAGE               139
#define IDS_CANNOT_CONNECT              143
#define IDS_CANNOT_READ                 144
#define IDS_JOIN_EXPLANATION            145
#define IDS_UNSPECIFIED_ERROR           146
#define IDS_EXTEND_EXPLANATION          147
#define IDS_CANNOT_WRITE                148
#define IDS_SELECT_UNCONF_NETWORK       151
#define IDS_IDENTIFY_CONNECT_FAILED     168
#define IDS_IDENTIFY_SWITCH_NETWORK     169
#define IDS_CANNOT_CONNECT_AFTER_WRITE  174
#define IDS_OTHER_NETWORK               177
#define IDS_EXTEND_WPA_T38_MAIN         178
#define IDS_EXTEND_WPA_K47_REMOTE       179
#define IDS_EXTEND_WPA_T38_REMOTE       180
#define IDS_OPTION_CONNECT              194
#define IDS_OPTION_CONNECT_TEXT         196
#define IDS_OPTION_EXTEND               197
#define IDS_OPTION_EXTEND_TEXT          198
#define IDS_BASE_PASSWORD_INTRO         201
#define IDS_BASE_PASSWORD_TEXT          202
#define IDS_NETWORK_NAME_INTRO          204
#define IDS_NAME_COMPACT_INTRO          205
#define IDS_NAME_LARGE_INTRO            206
#define IDS_CREATE_JOIN_COMPACT_INTRO   210
#define IDS_CREATE_JOIN_LARGE_INTRO     211
#define IDS_BRIDGE_INTRO                230
#define IDS_BRIDGE_ROUTER               231
#define IDS_BRIDGE_ROUTER_TEXT          232
#define IDS_BRIDGE_MODEM                233
#define IDS_BRIDGE_MODEM_TEXT           234
#define IDS_OTHER_NETWORK_PROMPT        238
#define IDS_WIRELESS_NETWORK_NAME_LABEL 239
#define IDS_WPA2_PERSONAL_MORE_SECURE   240
#define IDS_WPA_PERSONAL_MORE_SECURE    241
#define IDS_VENTORA_NETWORK_LABEL       242
#define IDS_ERR_EXTEND_NOT_ALLOWED      529
#define IDS_ERR_UNSUPPORTED_STATION     530
#define IDS_WPA_TEXT                    2110
#define IDS_WPA2_TEXT                   2111
#define IDS_KIND_WEP                    2112
#define IDS_STEP_BASE_STATION_SETUP     3003
// Texts of our own
#define IDS_TEXT_TOO_LONG               6401
// ---------------------------------------------------------------- welcome, summary, status and result pages
// Ids the program chose itself lie in 6800-7099.
#define IDD_WELCOME                     108
#define IDD_CONGRATS                    111
#define IDD_SUMMARIZE_AP_SETUP          114
#define IDD_WAIT                        142
#define IDD_CONFIRM_ENTIRE_CONFIG       151
#define IDD_BASESTATION_PASSWORD        153
#define IDD_WELCOME_BACK                162
#define IDD_CURRENT_SETTINGS            163
#define IDD_SHOW_PASSWORDS              531
#define IDD_GENERIC_CONFIRM             536
#define IDB_CONGRATS_MUSIC              6802
#define IDB_CONGRATS_PRINTERS           6803
// Welcome (108) and congratulations (111): a row of three pictures
#define IDC_PICTURE_LEFT                2108
#define IDC_PICTURE_MIDDLE              2109
#define IDC_PICTURE_RIGHT               2110
#define IDC_WELCOME_TEXT                6804
#define IDC_CONGRATS_TEXT               2160
// Welcome back (162)
#define IDC_CHOICE_NEW_STATION          2110
#define IDC_CHOICE_EXISTING_STATION     2111
// Station found (114)
#define IDC_FOUND_TEXT                  2075
// 2117 is also IDC_CS_STATION_NAME, but that belongs to the current settings page (163), a
// different template.
#define IDC_FOUND_TRY_AGAIN             2117
#define IDC_FOUND_HINT                  2118
// Current settings (163)
#define IDC_CS_NETWORK_NAME             2111
#define IDC_CS_NETWORK_PASSWORD         2112
#define IDC_CS_NETWORK_VERIFY           2113
#define IDC_CS_SECURITY                 2114
#define IDC_CS_STATION_PASSWORD         2115
#define IDC_CS_STATION_VERIFY           2116
#define IDC_CS_STATION_NAME             2117
#define IDC_CS_START_AGAIN              2132
#define IDC_CS_INTRO                    2151
#define IDC_CS_STATION_NAME_LABEL       2152
#define IDC_CS_STATION_PASSWORD_LABEL   2153
#define IDC_CS_NETWORK_PASSWORD_LABEL   2172
#define IDC_CS_NETWORK_VERIFY_LABEL     2173
// Summary (151)
#define IDC_SUM_SECURITY                2082
#define IDC_SUM_CONNECT_VIA             2083
#define IDC_SUM_TCPIP                   2084
#define IDC_SUM_ADDRESS                 2085
#define IDC_SUM_INTRO                   2106
#define IDC_SUM_CLOSING                 2107
#define IDC_SUM_NAME_LABEL              2109
#define IDC_SUM_NAME                    2110
#define IDC_SUM_MODE_LABEL              2111
#define IDC_SUM_MODE                    2112
#define IDC_SUM_NETWORK_NAME            2114
#define IDC_SUM_SHOW_PASSWORDS          2116
// The summary's labels take own-range numbers, 6810-6813, each matching a value control at
// 2082-2085 in the same order: security, connection kind, TCP/IP and address.
#define IDC_SUM_SECURITY_LABEL          6810
#define IDC_SUM_CONNECT_VIA_LABEL       6811
#define IDC_SUM_TCPIP_LABEL             6812
#define IDC_SUM_ADDRESS_LABEL           6813
// Wait dialog (142)
#define IDC_WAIT_TEXT                   6800
#define IDC_WAIT_PROGRESS               6801
// Base-station password (153)
#define IDC_STATION_PASSWORD            1087
// Show passwords (531)
#define IDC_SHOW_STATION_PASSWORD       2126
#define IDC_SHOW_NETWORK_PASSWORD       2127
#define IDC_SHOW_NETWORK_LABEL          2129
#define IDC_SHOW_STATION_LABEL          2159
// Confirm (536)
#define IDC_CONFIRM_TEXT                2146
// Strings
#define IDS_PRODUCT_WEB_PAGE            105
#define IDS_NAME_NOT_AVAILABLE          106
// Each wait phase has a title and a text, but the pairs follow no fixed offset. As title/text they
// are: restarting 111/108, networks 112/121, stations 115/124, connecting 118/127, reading
// 162/153, writing 164/163 and firmware 191/182. Code must name both ids of a phase.
#define IDS_WAIT_TEXT_RESTARTING        108
#define IDS_WAIT_TITLE_RESTARTING       111
#define IDS_WAIT_TITLE_NETWORKS         112
#define IDS_WAIT_TITLE_STATIONS         115
#define IDS_WAIT_TITLE_CONNECTING       118
#define IDS_WAIT_TEXT_NETWORKS          121
#define IDS_WAIT_TEXT_STATIONS          124
#define IDS_WAIT_TEXT_CONNECTING        127
// The base password page shows this on its password field when the new password equals the
// station's default one, and refuses the page.
#define IDS_DEFAULT_PASSWORD_REFUSED    140
#define IDS_WAIT_TEXT_READING           153
#define IDS_EXTENDED_NETWORK_QUESTION   156
#define IDS_NON_ASCII_NETWORK_NAME      157
#define IDS_NON_ASCII_NETWORK_PASSWORD  158
#define IDS_FOUND_NETWORK               159
// The three modes are join 161, create 171 and extend 526. They follow no offset, so each is named
// by its own id.
#define IDS_MODE_JOIN                   161
#define IDS_WAIT_TITLE_READING          162
#define IDS_WAIT_TEXT_WRITING           163
#define IDS_WAIT_TITLE_WRITING          164
#define IDS_NOT_CONNECTED               165
#define IDS_UNDEFINED                   166
#define IDS_CONNECT_ETHERNET            170
#define IDS_MODE_CREATE                 171
#define IDS_FOUND_STATION               172
#define IDS_CONTINUE_NON_ASCII          173
#define IDS_WAIT_TEXT_FIRMWARE          182
#define IDS_WAIT_TITLE_FIRMWARE         191
#define IDS_CONNECT_MODEM               193
#define IDS_MODEL_NAME_LABEL            199
// The base password page formats this with the model name to make its password label, and gives
// "Password" as a second text to SetTextWithAccessKey.
#define IDS_MODEL_PASSWORD_LABEL        200
#define IDS_CURRENT_SETTINGS_INTRO      203
#define IDS_SUMMARY_INTRO               207
#define IDS_MODEL_MODE_LABEL            208
#define IDS_SUMMARY_CLOSING             209
// Congratulations come per model, 212 for the compact and 213 for the larger one, as do the intros
// 205/206 and 210/211.
#define IDS_CONGRATS_COMPACT            212
#define IDS_CONGRATS_LARGE              213
#define IDS_FOUND_HINT                  216
#define IDS_CHANGE_DISCONNECTS_CLIENT   217
#define IDS_CHANGE_DISCONNECTS_WDS      218
#define IDS_NETWORK_NAME_REQUIRED       219
#define IDS_NETWORK_PASSWORD_REQUIRED   220
#define IDS_NETWORK_PASSWORDS_DIFFER    221
// The base password page formats this with the model name and shows it on the verify field when
// the two station password fields differ.
#define IDS_STATION_PASSWORDS_DIFFER    222
#define IDS_STATION_NAME_REQUIRED       223
#define IDS_STATION_PASSWORD_REQUIRED   224
// The key length texts are consecutive: WPA 225, 40-bit WEP 226 and 128-bit WEP 227.
#define IDS_WPA_KEY_LENGTH              225
#define IDS_WEP40_KEY_LENGTH            226
#define IDS_WEP128_KEY_LENGTH           227
#define IDS_NO_WIRELESS_INTERFACE       235
#define IDS_WPA2_CARD_WARNING           243
#define IDS_MODE_EXTEND                 526
// The words for TCP/IP and security kinds are scattered through 2099-2109: static 2099, DHCP 2100,
// WEP128 2102, none 2103, WPA 2104, PPPoE 2107, WEP40 2108 and WPA2 2109.
#define IDS_TCPIP_STATIC                2099
#define IDS_TCPIP_DHCP                  2100
#define IDS_SECURITY_WEP128             2102
#define IDS_SECURITY_NONE               2103
#define IDS_SECURITY_WPA                2104
#define IDS_SONVIA_LAUNCH_FAILED        2106
#define IDS_TCPIP_PPPOE                 2107
#define IDS_SECURITY_WEP40              2108
#define IDS_SECURITY_WPA2               2109
#define IDS_UPDATE_BUTTON               6850
#define IDS_SECURITY_NOT_SUPPORTED      6851

// Why Next refuses a password (9700-9799).
#define IDS_WEP_PASSWORD_LENGTH         9700
#define IDS_PPPOE_PASSWORDS_DIFFER      9701
#define IDS_DHCP_NOT_USED_TEXT          9702
// The DHCP page's rows of addresses provided automatically.
#define IDC_DHCP_ADDRESS_LABEL          1850
#define IDC_DHCP_MASK_LABEL             1851
#define IDC_DHCP_ROUTER_LABEL           1852
// The DHCP page's other rows, hidden with the choice not to use DHCP.
#define IDC_DHCP_DNS_LABEL              1900
#define IDC_DHCP_DOMAIN_LABEL           1901
#define IDC_DHCP_CLIENT_ID_LABEL        1902
// The base-station password prompt names its station.
#define IDC_STATION_PASSWORD_PROMPT     1903
#define IDS_STATION_PASSWORD_PROMPT     9950
// What became of a station when the user ended the wizard while it was
// being written.
#define IDS_ENDED_WRITE_CUT             9960
#define IDS_ENDED_SETTINGS_KEPT         9961

// Failure texts both programs show, chosen by status.
#include "../shared/FailureTexts.h"
