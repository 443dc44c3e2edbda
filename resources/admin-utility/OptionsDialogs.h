// Resource ids of the security, reset-options and SNMP-entry dialogs, the
// base-station options dialog with its pages, and the SNMP and event-log
// pages (templates and strings in OptionsDialogs.rc). Included by
// resource.h. Ids of our own choosing lie in 7400-7699.
#pragma once

// Dialog ids 172-179 do not clash with strings of the same numbers, such as IDS_PM_WRITE_FAILED
// (172) and IDS_YES (179), because each resource type keeps its ids apart. Only another dialog
// template with the same number would clash.
#define IDD_SNMP_PAGE                   156
#define IDD_SNMP_ACCESS                 158
#define IDD_EVENTS_PAGE                 161
#define IDD_NETWORK_SECURITY            164
#define IDD_RESET_OPTIONS               172
#define IDD_OPTIONS                     174
#define IDD_OPTIONS_LOGGING             175
#define IDD_OPTIONS_STATUS_LIGHT        176
#define IDD_OPTIONS_GENERAL             177
#define IDD_OPTIONS_MAC                 178
#define IDD_OPTIONS_PRINTERS            179

// Network security (164)
#define IDC_SEC_GROUP_TIMEOUT           1080
#define IDC_SEC_RADIUS1_ADDRESS         1246
#define IDC_SEC_RADIUS1_PORT            1247
#define IDC_SEC_RADIUS1_SECRET          1248
#define IDC_SEC_RADIUS_HEAD_ADDRESS     1249
#define IDC_SEC_RADIUS_HEAD_PORT        1250
#define IDC_SEC_RADIUS_HEAD_SECRET      1251
#define IDC_SEC_RADIUS1_LABEL           1252
#define IDC_SEC_RADIUS2_LABEL           1253
#define IDC_SEC_RADIUS2_ADDRESS         1255
#define IDC_SEC_RADIUS2_PORT            1257
#define IDC_SEC_RADIUS2_SECRET          1259
#define IDC_SEC_SECURITY                1261
#define IDC_SEC_ENCRYPTION              1263
#define IDC_SEC_ENCRYPTION_LABEL        1264
#define IDC_SEC_TIMEOUT_LABEL           1265
#define IDC_SEC_TIMEOUT_UNIT            1266
#define IDC_SEC_EXPLANATION             1268
#define IDC_SEC_KEY                     1273
#define IDC_SEC_SECURITY_LABEL          7400

// SNMP access entry (158)
#define IDC_SNMP_ENTRY_WAN              1165
#define IDC_SNMP_ENTRY_LAN              1166
#define IDC_SNMP_ENTRY_ADDRESS          1167

// Reset options (172)
#define IDC_RO_RELOAD                   1310
#define IDC_RO_REPLACE                  1311
#define IDC_RO_ADD                      1312
#define IDC_RO_EXPLANATION              1313
#define IDC_RO_NAME_LABEL               1314
#define IDC_RO_NAME                     1315

// Base-station options (174) and its pages
#define IDC_OPT_SHEET                   1338
// Logging/NTP (175)
#define IDC_OPT_SYSLOG                  1339
#define IDC_OPT_SYSLOG_ADDRESS          1340
#define IDC_OPT_SYSLOG_LEVEL            1341
#define IDC_OPT_NTP                     1342
#define IDC_OPT_NTP_SERVER              1343
#define IDC_OPT_SYSLOG_LEVEL_LABEL      7401
// Status light (176)
#define IDC_OPT_STATUS_LIGHT            1344
#define IDC_OPT_STATUS_LIGHT_LABEL      7402
// WAN Ethernet port (177)
#define IDC_OPT_SNMP                    1345
#define IDC_OPT_REMOTE_CONFIG           1346
#define IDC_OPT_REMOTE_PRINTING         1347
#define IDC_OPT_WAN_PORT                1348
#define IDC_OPT_NAT_PMP                 1349
#define IDC_OPT_WAN_TEXT                1350
#define IDC_OPT_NAT_PMP_NOTE            1351
#define IDC_OPT_WAN_SERVICES_TEXT       1352
// MAC address override (178)
#define IDC_OPT_WIRELESS_MAC            1347
#define IDC_OPT_WIRELESS_MAC_TEXT       1348
#define IDC_OPT_WAN_MAC                 1349
#define IDC_OPT_WAN_MAC_TEXT            1350
// USB printers (179)
#define IDC_OPT_PRINTERS                1349
#define IDC_OPT_PRINTERS_TEXT           7403

// SNMP page (156)
#define IDC_SNMP_WAN_WRITE              1009
#define IDC_SNMP_LAN_WRITE              1010
#define IDC_SNMP_LAN_READ_LABEL         1130
#define IDC_SNMP_LAN_WRITE_LABEL        1131
#define IDC_SNMP_WAN                    1149
#define IDC_SNMP_WAN_READ               1150
#define IDC_SNMP_LIST                   1151
#define IDC_SNMP_ADD                    1152
#define IDC_SNMP_EDIT                   1153
#define IDC_SNMP_REMOVE                 1154
#define IDC_SNMP_LAN                    1155
#define IDC_SNMP_LAN_READ               1156
#define IDC_SNMP_IMPORT                 1160
#define IDC_SNMP_EXPORT                 1161
#define IDC_SNMP_REVERT                 1162
#define IDC_SNMP_WAN_READ_LABEL         1163
#define IDC_SNMP_WAN_WRITE_LABEL        1164

// Events page (161)
#define IDC_EVENTS_LIST                 1209
#define IDC_EVENTS_EXPORT               1214
#define IDC_EVENTS_FORMAT               1220
#define IDC_EVENTS_FORMAT_LABEL         7404

// Strings
// The list files' filter and extension (130, 131) are the network tabs'
// (NetworkPages.h): every list file is the same kind of file.
#define IDS_SNMP_COLUMN_WAN             177
#define IDS_SNMP_COLUMN_LAN             178
#define IDS_YES                         179
#define IDS_NO                          180
#define IDS_SNMP_FILE_NAME              181
#define IDS_SNMP_WRITE_FAILED           182
#define IDS_SNMP_READ_FAILED            183
#define IDS_EVENTS_FILE_NAME            216
#define IDS_EVENTS_FILE_FILTER          217
#define IDS_EVENTS_WRITE_FAILED         218
#define IDS_EVENTS_COLUMN_DATE          219
#define IDS_EVENTS_COLUMN_PRIORITY      220
#define IDS_EVENTS_COLUMN_MESSAGE       221
#define IDS_EVENTS_COLUMN_ID            222
// The WEP password and preshared key prompts come as set/change pairs with consecutive numbers,
// 234-235 and 236-237. The two missing-key messages follow at 238 and 239.
#define IDS_SET_WEP_PASSWORD            234
#define IDS_CHANGE_WEP_PASSWORD         235
#define IDS_SET_PRESHARED_KEY           236
#define IDS_CHANGE_PRESHARED_KEY        237
#define IDS_WEP_KEY_MISSING             238
#define IDS_WPA_KEY_MISSING             239
#define IDS_RADIUS_SERVER_MISSING       244
#define IDS_SNMP_COLUMN_ADDRESS         259
#define IDS_RESET_PROFILES_FULL         274
#define IDS_RESET_PROFILE_NAME          275
#define IDS_OVERRIDE_MAC_INVALID        291
#define IDS_PRINTER_COLUMN_NAME         292
#define IDS_PRINTER_COLUMN_KIND         293
#define IDS_PRINTER_NAME_TOO_LONG       294
#define IDS_PRINTER_NAMES_SAME          295
#define IDS_WAN_PORT_RADIO_OFF          306
#define IDS_WAN_PORT_CLIENT             307
#define IDS_GROUP_KEY_TIMEOUT_INVALID   312
#define IDS_RADIUS_PORT_INVALID         313
#define IDS_ENCRYPTION_BOTH             324
#define IDS_ENCRYPTION_WPA2             325
#define IDS_ENCRYPTION_WPA_AES          326
#define IDS_ENCRYPTION_WPA              327
// our own: the SNMP list file holds more addresses than the list takes
#define IDS_SNMP_IMPORT_TOO_MANY        7410
#define IDS_SNMP_IMPORT_TITLE           7411
// our own: the RADIUS servers' ports, as a message about a file's value names them
#define IDS_SETTING_RADIUS1_PORT        7412
// 7412 and 7413 continue this header's own string block after the SNMP import pair at 7410 and
// 7411.
#define IDS_SETTING_RADIUS2_PORT        7413
