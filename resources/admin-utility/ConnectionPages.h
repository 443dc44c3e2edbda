// Resource ids of the configuration window's connection tabs: the Internet
// page with its sub-pages, and the authentication, dial-in, WDS and music
// pages (templates and strings in ConnectionPages.rc). Included by
// resource.h.
#pragma once

// Dialog templates are found by type and id, so each IDD_ value must match its DIALOG in
// ConnectionPages.rc and differ from every other dialog id in the module.
#define IDD_INTERNET_PAGE               135
#define IDD_ETHERNET_PAGE               136
#define IDD_MODEM_PAGE                  137
#define IDD_PPPOE_PAGE                  138
#define IDD_AOL_PAGE                    139
#define IDD_AUTHENTICATION_PAGE         142
#define IDD_DIAL_IN_PAGE                157
#define IDD_WDS_PAGE                    159
#define IDD_AOL_DSL_PAGE                162
#define IDD_WDS_INTERNET_PAGE           166
#define IDD_AUDIO_PAGE                  169
#define IDD_WIRELESS_INTERNET_PAGE      173

// Internet page (135)
#define IDC_IN_CONNECT                  1012
// Control ids are looked up within one dialog, so they need be unique only inside one template;
// 1012 here is also IDC_PPPOE_IDLE on page 138.
#define IDC_IN_SHEET                    1061
#define IDC_IN_EXPLANATION              1156
#define IDC_IN_CONNECT_LABEL            1217

// Ethernet (136)
#define IDC_ETH_CLIENT_ID               1014
// Changing a value here moves it for the template and the page code together, as long as both use
// these names.
#define IDC_ETH_DOMAIN                  1015
#define IDC_ETH_ROUTER                  1025
#define IDC_ETH_DNS1                    1026
#define IDC_ETH_DNS2                    1027
#define IDC_ETH_CONFIGURE               1082
#define IDC_ETH_ADDRESS                 1083
#define IDC_ETH_MASK                    1084
#define IDC_ETH_CLIENT_ID_LABEL         1085
// 1086 is also IDC_MODEM_NUMBER on page 137; that holds only while the two controls never share
// one template.
#define IDC_ETH_PORT                    1086
// 1099 is also IDC_MODEM_SUPPLIED_MASK on page 137.
#define IDC_ETH_SUPPLIED_DNS2           1099
#define IDC_ETH_PORT_LABEL              1244
#define IDC_ETH_SUPPLIED_DNS1           1299
// Since each page is its own dialog, one id names the label on all three templates without
// clashing.
#define IDC_SUPPLIED_DNS_LABEL          1400  // "Supplied by DHCP:" of 136, 166 and 173

// Modem (137)
#define IDC_MODEM_NUMBER                1086
// The modem page takes 1086 to 1102, ranges other pages partly reuse, so a new control here needs
// a value free on this page only.
#define IDC_MODEM_ALT_NUMBER            1087
#define IDC_MODEM_USER                  1088
#define IDC_MODEM_PASSWORD              1089
#define IDC_MODEM_IDLE                  1090
#define IDC_MODEM_COUNTRY               1091
#define IDC_MODEM_NO_DIAL_TONE          1092
#define IDC_MODEM_PULSE                 1093
#define IDC_MODEM_AUTO_DIAL             1094
#define IDC_MODEM_DOMAIN                1097
#define IDC_MODEM_SUPPLIED_ADDRESS      1098
#define IDC_MODEM_SUPPLIED_MASK         1099
#define IDC_MODEM_SUPPLIED_ROUTER       1100
#define IDC_MODEM_DNS1                  1101
#define IDC_MODEM_DNS2                  1102

// PPPoE (138)
#define IDC_PPPOE_AUTO                  1011
// The PPPoE idle field and the Internet page's connect control share 1012, which holds only while
// they sit in different templates.
#define IDC_PPPOE_IDLE                  1012
#define IDC_PPPOE_DOMAIN                1016
#define IDC_PPPOE_DNS1                  1103
#define IDC_PPPOE_DNS2                  1104
#define IDC_PPPOE_ACCOUNT               1114
#define IDC_PPPOE_PASSWORD              1115
#define IDC_PPPOE_SERVICE               1116
#define IDC_PPPOE_ALWAYS                1117
#define IDC_PPPOE_SUPPLIED_ADDRESS      1118
#define IDC_PPPOE_SUPPLIED_MASK         1119
#define IDC_PPPOE_SUPPLIED_ROUTER       1120
#define IDC_PPPOE_IDLE_LABEL            1142

// America Online (139)
#define IDC_AOL_PULSE                   1010
// 1014 is also IDC_ETH_CLIENT_ID on page 136.
#define IDC_AOL_COUNTRY                 1014
#define IDC_AOL_NUMBER                  1109
#define IDC_AOL_ALT_NUMBER              1110
#define IDC_AOL_IDLE                    1111
#define IDC_AOL_NO_DIAL_TONE            1112
#define IDC_AOL_AUTO_DIAL               1113

// America Online over DSL (162)
#define IDC_AOLDSL_ALWAYS               1221
// The AOL DSL page's ids, 1221 to 1224, appear on no other page in this header.
#define IDC_AOLDSL_AUTO                 1222
#define IDC_AOLDSL_IDLE_LABEL           1223
#define IDC_AOLDSL_IDLE                 1224

// WDS as the Internet connection (166)
#define IDC_WDSI_CONFIGURE              1292
// The WDS-as-Internet page keeps its own ids apart from the WDS page's, so IDC_WDSI_CLIENTS and
// IDC_WDS_CLIENTS are distinct controls.
#define IDC_WDSI_ADDRESS                1293
#define IDC_WDSI_MASK                   1294
#define IDC_WDSI_ROUTER                 1295
#define IDC_WDSI_CLIENTS                1296
#define IDC_WDSI_MAC                    1297
#define IDC_WDSI_DNS1                   1357
#define IDC_WDSI_SUPPLIED_DNS1          1358
#define IDC_WDSI_DNS2                   1359
#define IDC_WDSI_SUPPLIED_DNS2          1360

// Wireless network as the Internet connection (173)
#define IDC_WLI_CONFIGURE               1317
// The wireless page repeats the Ethernet page's fields under its own ids, 1317 to 1356.
#define IDC_WLI_ADDRESS                 1318
#define IDC_WLI_MASK                    1319
#define IDC_WLI_ROUTER                  1320
#define IDC_WLI_DNS1                    1353
#define IDC_WLI_SUPPLIED_DNS1           1354
#define IDC_WLI_DNS2                    1355
#define IDC_WLI_SUPPLIED_DNS2           1356

// Authentication (142)
#define IDC_AUTH_PRIMARY_PORT           1007
// 1010 is also IDC_AOL_PULSE on page 139.
#define IDC_AUTH_PRIMARY_SECRET         1008
#define IDC_AUTH_SECONDARY_PORT         1009
#define IDC_AUTH_SECONDARY_SECRET       1010
#define IDC_AUTH_PRIMARY_ADDRESS        1023
#define IDC_AUTH_SECONDARY_ADDRESS      1024
#define IDC_AUTH_PRIMARY_GROUP          1125
#define IDC_AUTH_PRIMARY_ADDRESS_LABEL  1126
#define IDC_AUTH_PRIMARY_PORT_LABEL     1127
#define IDC_AUTH_PRIMARY_SECRET_LABEL   1128
// 1129 is also IDC_DIALIN_PASSWORD_LABEL on page 157.
#define IDC_AUTH_SECONDARY_ADDRESS_LABEL 1129
#define IDC_AUTH_SECONDARY_PORT_LABEL   1130
#define IDC_AUTH_SECONDARY_SECRET_LABEL 1131
#define IDC_AUTH_SECONDARY_GROUP        1132
#define IDC_AUTH_METHOD_LABEL           1133
#define IDC_AUTH_EXPLANATION            1134
#define IDC_AUTH_METHOD                 1177

// Dial-in (157)
#define IDC_DIALIN_MAX                  1091
// The dial-in page's labels and fields run 1155 to 1175, apart from the shared 1091 and 1129.
#define IDC_DIALIN_PASSWORD_LABEL       1129
#define IDC_DIALIN_RINGS                1155
#define IDC_DIALIN_ENABLE               1168
#define IDC_DIALIN_USER                 1169
#define IDC_DIALIN_PASSWORD             1170
#define IDC_DIALIN_IDLE                 1171
#define IDC_DIALIN_USER_LABEL           1172
#define IDC_DIALIN_RINGS_LABEL          1173
#define IDC_DIALIN_IDLE_LABEL           1174
#define IDC_DIALIN_MAX_LABEL            1175

// WDS (159)
#define IDC_WDS_ENABLE                  1154
// 1156 is also IDC_IN_EXPLANATION on page 135.
#define IDC_WDS_CLIENTS                 1156
#define IDC_WDS_LIST                    1195
#define IDC_WDS_ADD                     1196
#define IDC_WDS_EDIT                    1197
#define IDC_WDS_REMOVE                  1198
#define IDC_WDS_ROLE                    1208
#define IDC_WDS_ROLE_MAIN_TEXT          1225
#define IDC_WDS_ROLE_REMOTE_TEXT        1226
#define IDC_WDS_ROLE_RELAY_TEXT         1227
#define IDC_WDS_MAIN_LABEL              1290
#define IDC_WDS_MAIN                    1291

// Music (169)
#define IDC_AUDIO_NAME                  1303
// The music page's ids, 1303 to 1329, appear on no other page in this header.
#define IDC_AUDIO_PASSWORD              1304
#define IDC_AUDIO_ENABLE                1324
#define IDC_AUDIO_TEXT                  1325
#define IDC_AUDIO_PASSWORD_TEXT         1326
#define IDC_AUDIO_EXAMPLE               1327
#define IDC_AUDIO_NAME_LABEL            1328
#define IDC_AUDIO_ETHERNET              1329

// Strings
#define IDS_MODEM_V90                   117
// String ids are a separate resource type read with LoadString, so they may share numbers with
// dialog or control ids, but must be unique among the module's strings.
#define IDS_MODEM_V34                   118
#define IDS_AOL_V90                     153
#define IDS_AOL_V34                     154
#define IDS_RADIUS_DEFAULT_TEXT         185
#define IDS_RADIUS_ALTERNATE_TEXT       186
#define IDS_WDS_COLUMN_MAC              189
#define IDS_WDS_COLUMN_DESCRIPTION      190
#define IDS_AOL_DSL                     223
#define IDS_ASK_LEAVE_WDS               250
#define IDS_CONNECT_ETHERNET            276
#define IDS_CONNECT_PPPOE               277
#define IDS_CONNECT_WDS                 278
#define IDS_CONNECT_WIRELESS            279
#define IDS_LOCALE                      281
#define IDS_WDS_NO_MAIN                 308
#define IDS_WDS_NO_REMOTES              309
