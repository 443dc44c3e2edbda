// Resource ids of the Ventora Admin Utility. The numbers are fixed: stations'
// users, help texts and tests refer to them.
#pragma once

// Icons, menus, accelerators
#define IDI_MAINFRAME                   128
#define IDR_CHOOSER_MENU                136
#define IDR_CHOOSER_ACCEL               146

// Dialog templates (RT_DIALOG)
#define IDD_CHOOSER                     143
#define IDD_ABOUT                       144
#define IDD_PASSWORD                    146
#define IDD_CHOOSE_OTHER                147
#define IDD_ERROR                       148
#define IDD_PROGRESS                    153
#define IDD_SOFT_RESET                  154

// Chooser (143)
#define IDC_STATION_LIST                1038
#define IDC_RESCAN                      1039
#define IDC_OTHER                       1040
#define IDC_INFO_NAME                   1041
#define IDC_INFO_DESCRIPTION            1042
#define IDC_INFO_ADDRESS                1043
#define IDC_INFO_WAN_MAC                1044
#define IDC_INFO_LAN_MAC                1045
#define IDC_INFO_WIRELESS_MAC           1046
#define IDC_INFO_RESTARTED              1048
#define IDC_CONFIGURE                   1049
#define IDC_INFO_GROUP                  1281
#define IDC_INFO_RESTARTED_LABEL        1288
// labels of the information pane (anchored with the values)
#define IDC_INFO_NAME_LABEL             1282
#define IDC_INFO_DESCRIPTION_LABEL      1283
#define IDC_INFO_ADDRESS_LABEL          1284
#define IDC_INFO_WAN_MAC_LABEL          1285
#define IDC_INFO_LAN_MAC_LABEL          1286
#define IDC_INFO_WIRELESS_MAC_LABEL     1287

// About (144)
#define IDC_ABOUT_TITLE                 1105
#define IDC_ABOUT_VERSION               1106

// Password (146), Choose other (147)
#define IDC_PASSWORD                    1056
#define IDC_OTHER_ADDRESS               1054
#define IDC_OTHER_PASSWORD              1055

// Error (148)
#define IDC_ERROR_ICON                  1141
#define IDC_ERROR_MESSAGE               1058
#define IDC_ERROR_CODE_LABEL            1077
#define IDC_ERROR_CODE                  1059

// Progress (153)
#define IDC_PROGRESS_TEXT               1139

// Soft reset (154)
#define IDC_RESET_PASSWORD              1007
#define IDC_RESET_PASSWORD_CONFIRM      1008
#define IDC_RESET_WEP_PASSWORD          1009
#define IDC_RESET_WEP_CONFIRM           1010
#define IDC_RESET_ENABLE_WEP            1144
#define IDC_RESET_WEP_SIZE              1145
#define IDC_RESET_DISABLE_RADIUS        1180
#define IDC_RESET_ACCESS_CONTROL        1181

// Commands (menu 136, accelerators 146)
#define ID_FILE_NEW_CONFIGURATION       32791
#define ID_FILE_OPEN_CONFIGURATION      32802
#define ID_FILE_CLOSE_WINDOW            57602
#define ID_FILE_SAVE_AS                 57604
#define ID_FILE_REVERT                  32811
#define ID_FILE_IMPORT_SETTINGS         32803
#define ID_APP_EXIT                     32771
#define ID_STATION_CHOOSE_OTHER         32798
#define ID_STATION_RESCAN               32787
#define ID_STATION_RESTART              32788
#define ID_STATION_UPLOAD_SOFTWARE      32799
#define ID_STATION_UPLOAD_MULTIPLE      163
#define ID_STATION_UPLOAD_DEFAULT       32800
#define ID_STATION_CONFIGURE_MULTIPLE   32808
#define ID_STATION_NETWORK_PASSWORD     32807
#define ID_HELP_VENTORA                 176
#define ID_APP_ABOUT                    32806

// Strings (RT_STRING)
#define IDS_NO_ADDRESS                  102
#define IDS_SOCKETS_INIT_FAILED         103
#define IDS_COLUMN_NAME                 104
#define IDS_COLUMN_ADDRESS              105
#define IDS_NOT_AVAILABLE               106
#define IDS_PASSWORDS_DIFFER            108
#define IDS_FIRMWARE_FILTER             109
#define IDS_FIRMWARE_EXTENSION          110
// The three firmware-type strings are 113, 195 and 260, not consecutive. Code cannot reach one
// from another by adding to the id; each is used by its own name.
#define IDS_FIRMWARE_RESOURCE_NAME      112
#define IDS_FIRMWARE_TYPE_ZOLT          113
// The About dialog's font face and size are loaded as strings, so a localized string table can
// change them along with the text.
#define IDS_ABOUT_FONT_FACE             115
#define IDS_ABOUT_FONT_SIZE             116
#define IDS_ACCESS_FAILED               134
#define IDS_WRONG_PASSWORD              135
#define IDS_OUT_OF_MEMORY               136
#define IDS_PROGRESS_READING            137
#define IDS_PROGRESS_UPDATING           138
#define IDS_PROGRESS_RESTARTING         139
#define IDS_PROGRESS_UPLOADING          140
#define IDS_ASK_RESTART                 143
#define IDS_ASK_UPLOAD                  144
#define IDS_CONFIG_FILTER               145
#define IDS_CONFIG_EXTENSION            146
#define IDS_CONFIG_READ_FAILED          149
#define IDS_WEP_PASSWORD_INVALID        150
#define IDS_NOTE                        156
#define IDS_ASK_RESET_UPLOAD            158
#define IDS_RESTARTING_COUNTDOWN        160
#define IDS_USER_INFO_MISSING           163
#define IDS_ASK_QUIT_OPEN_WINDOWS       168
#define IDS_DISCARD_CHANGES             169
#define IDS_PROGRESS_UPDATING_MULTIPLE  171
#define IDS_FIRMWARE_TYPE_DRAVONE       195
#define IDS_UPDATE_FIRMWARE_TITLE       203
#define IDS_UPDATE_FIRMWARE_MESSAGE     204
#define IDS_CONFIG_FILE_PATTERN         224
#define IDS_NOT_SUPPORTED               249
#define IDS_HELP_FILE                   256
#define IDS_FIRMWARE_TYPE_CORVANE       260
#define IDS_DEFAULT_PROFILE_NAME        268
#define IDS_FIREWALL_PORT_NAME          288
#define IDS_FIREWALL_NO_EXCEPTIONS      296
#define IDS_VERSION_FORMAT              321
// our own additions: the per-station report of several-station operations
#define IDS_MULTI_REPORT_TITLE          400
#define IDS_MULTI_REPORT_LINE_OK        401
#define IDS_MULTI_REPORT_LINE_FAILED    402
#define IDS_MULTI_REPORT_LINE_SKIPPED   403
#define IDS_MULTI_REPORT_FAILED         404

// The general texts of failures in contexts that change what a status
// means (ErrorDialog::ShowError); the texts chosen by status are shared
// with the Setup Assistant (../shared/FailureTexts.h), 9200-9229
#define IDS_UPLOAD_FAILED               9200
// 9200 and 9205 sit inside 9200-9229, where the shared FailureTexts.h also numbers its texts. A
// new number in that range must be free in both headers.
#define IDS_RESET_ACCESS_FAILED         9205
// The several-station report, 9250-9259
#define IDS_MULTI_REPORT_ALL_DONE       9250
#define IDS_MULTI_REPORT_MORE           9251
// Questions that name the one station they act on while several rows are
// selected, 9260-9269
#define IDS_ASK_RESTART_NAMED           9260
#define IDS_ASK_UPLOAD_NAMED            9261
#define IDS_ASK_RESET_UPLOAD_NAMED      9262

// our own additions (9100-9199): a station cut short by a cancel (the
// texts of firmware files that must not go out are shared, below)
#define IDS_MULTI_REPORT_LINE_CANCELLED 9102
#define IDS_NO_BUILT_IN_SOFTWARE        9800
#define IDS_NO_BUILT_IN_SOFTWARE_OLDER  9801

// ---------------------------------------------------------------------------
// The configuration window, its summary and wireless pages, and the small
// dialogs of the pages (templates, strings and menus in ConfigWindow.rc).
#define IDD_VENTORA_PAGE                105
#define IDD_CONFIG                      134
#define IDD_CHANGE_PASSWORD             149
#define IDD_NETWORK_PASSWORD            150
#define IDD_EDIT_PORT_MAPPING           151
#define IDD_EDIT_ACCESS_CONTROL         152
#define IDD_PRIVATE_ADDRESSING          160
#define IDD_SUMMARY_PAGE                163
#define IDD_INTERNET_WARNING            167
#define IDD_EDIT_STRING                 170
#define IDD_PROFILES                    171

// Pictures of the station models (128 x 82) and the Ethernet connectors
#define IDI_MODEL_ZOLT                  172
#define IDI_MODEL_DRAVONE               173
#define IDI_ETHERNET_PORT               174
#define IDI_MODEL_CORVANE               181
// The connector icons take 9390 and 9391, near the string IDS_SNAPSHOT_FAILED (9300). Being icons,
// they cannot collide with any string id.
#define IDI_CONNECTOR_WAN               9390
#define IDI_CONNECTOR_LAN               9391

// Configuration window (134)
#define IDC_SHEET_PLACEHOLDER           1060
#define IDC_PROFILE                     1305
#define IDC_PROFILE_LABEL               1306
#define IDC_REVERT                      1334

// Summary page (163)
#define IDC_SUM_UPGRADE                 1228
#define IDC_SUM_NAME                    1229
#define IDC_SUM_NETWORK                 1230
#define IDC_SUM_FIRMWARE                1231
#define IDC_SUM_CHANNEL                 1232
#define IDC_SUM_SECURITY                1233
#define IDC_SUM_MODE                    1234
#define IDC_SUM_CONNECTION              1235
#define IDC_SUM_WAN_ADDRESS             1236
#define IDC_SUM_ANTENNA                 1237
#define IDC_SUM_PRINTERS                1238
#define IDC_SUM_MODEL                   1239
#define IDC_SUM_ANTENNA_LABEL           1240
#define IDC_SUM_PRINTERS_LABEL          1241
#define IDC_SUM_PICTURE                 1289

// Ventora page (105)
#define IDC_VP_CHANGE_PASSWORD          1010
#define IDC_VP_NETWORK_NAME             1011
#define IDC_VP_DENSITY                  1013
#define IDC_VP_RADIO_MODE               1014
#define IDC_VP_ROBUST                   1015
#define IDC_VP_NAME                     1062
#define IDC_VP_CONTACT                  1063
#define IDC_VP_LOCATION                 1064
#define IDC_VP_CHANNEL                  1065
#define IDC_VP_MULTICAST                1066
#define IDC_VP_CLOSED                   1067
#define IDC_VP_SECURITY                 1068
#define IDC_VP_OPTIONS                  1069
#define IDC_VP_WIRELESS_MODE            1070
#define IDC_VP_RADIO_MODE_LABEL         1183
#define IDC_VP_MULTICAST_LABEL          1184
#define IDC_VP_MBPS                     1185
#define IDC_VP_POWER                    1186
#define IDC_VP_POWER_LABEL              1187
#define IDC_VP_POWER_10                 1188
#define IDC_VP_POWER_25                 1189
#define IDC_VP_POWER_100                1190
#define IDC_VP_DENSITY_LABEL            1192
#define IDC_VP_NETWORK_LABEL            1203
#define IDC_VP_WIRELESS_MODE_LABEL      1204
#define IDC_VP_CHANNEL_LABEL            1316
#define IDC_VP_POWER_50                 1321

// Change password (149), network password (150)
#define IDC_NEW_PASSWORD                1075
#define IDC_CONFIRM_PASSWORD            1076
#define IDC_NETWORK_KEY                 1078
#define IDC_NETWORK_KEY_VERIFY          1079
#define IDC_NETWORK_KEY_HINT            1244
#define IDC_NETWORK_KEY_LABEL           1274
#define IDC_NETWORK_KEY_VERIFY_LABEL    1275
#define IDC_NETWORK_KEY_FORMAT          1337

// Edit port mapping (151)
#define IDC_PM_PUBLIC_PORT              1276
#define IDC_PM_PRIVATE_PORT             1277
#define IDC_PM_BROWSE                   1278
#define IDC_PM_LAST_BYTE                1330
#define IDC_PM_PREFIX                   1331

// Edit access control (152)
#define IDC_AC_DESCRIPTION              1135
#define IDC_AC_MAC                      1136
#define IDC_AC_PROMPT                   1202
#define IDC_AC_MAC_LABEL                1332

// Private addressing (160)
#define IDC_PA_RANGE                    1204
#define IDC_PA_THIRD_BYTE               1205
#define IDC_PA_COUNT                    1206
#define IDC_PA_TEXT                     1207

// Internet connection warning (167)
#define IDC_IW_CONNECTOR_LABEL          1059
#define IDC_IW_TEXT2                    1061
#define IDC_IW_SECOND_LABEL             1060
#define IDC_IW_CONNECTOR                1298
#define IDC_IW_SECOND_CONNECTOR         1299
#define IDC_IW_NO_MORE                  1335
#define IDC_IW_TEXT1                    1361

// Edit string (170), profiles (171)
#define IDC_ES_TEXT                     1307
#define IDC_ES_LABEL                    1309
#define IDC_PROFILE_LIST                1308
#define IDC_PROFILE_DUPLICATE           4
#define IDC_PROFILE_RENAME              5
#define IDC_PROFILE_DELETE              6

// Strings of the configuration window, its pages and dialogs
#define IDS_FIELDS_INVALID              125
#define IDS_MAC_INVALID                 127
#define IDS_CONFIG_TITLE                141
#define IDS_CONFIG_TITLE_UNNAMED        142
#define IDS_CONFIG_SAVE_NAME            147
#define IDS_CONFIG_WRITE_FAILED         148
#define IDS_EQUIVALENT_PASSWORD         151
#define IDS_EQUIVALENT_PASSWORD_TITLE   152
#define IDS_ASK_CLOSED_NETWORK          155
#define IDS_ASK_ROBUSTNESS              157
#define IDS_DENSITY_LIMITS_RATE         161
#define IDS_ASK_MULTICAST_RATE          162
#define IDS_NEEDS_DISTRIBUTION          164
#define IDS_NEEDS_STATIC_ETHERNET       165
#define IDS_NETWORK_NAME_INVALID        166
#define IDS_ASK_DISCARD_WINDOW          170
#define IDS_CONFIG_SAVE_NAME_UNTITLED   184
#define IDS_PRINTER_LINE                187
#define IDS_WDS_PROMPT                  194
#define IDS_AUTOMATIC                   196
#define IDS_NO_DIAL_IN_WITH_MODEM       197
#define IDS_PRIVATE_RANGE_TEXT          200
#define IDS_THIRD_BYTE_INVALID          201
#define IDS_CLIENT_COUNT_INVALID        202
#define IDS_RATE_1                      205
#define IDS_RATE_2                      206
#define IDS_RATE_5_5                    207
#define IDS_RATE_6                      208
#define IDS_RATE_9                      209
#define IDS_RATE_11                     210
#define IDS_RATE_18                     211
#define IDS_RATE_12                     212
#define IDS_RATE_DEFAULT                213
#define IDS_RATE_24                     214
#define IDS_ASK_NO_CHANGES              215
#define IDS_MODEL_ZOLT                  225
#define IDS_MODEL_DRAVONE               226
#define IDS_MODEL_QUORRA                227
#define IDS_NOT_CONFIGURED              229
#define IDS_NOT_PRINTABLE               230
#define IDS_ANTENNA_EXTERNAL            231
#define IDS_ANTENNA_INTERNAL            232
#define IDS_NETWORK_PASSWORD_LABEL      240
#define IDS_VERIFY_PASSWORD_LABEL       241
#define IDS_PRESHARED_KEY_LABEL         242
#define IDS_VERIFY_KEY_LABEL            243
#define IDS_WPA_KEY_INVALID             245
#define IDS_ASK_DEFAULT_PASSWORD        247
#define IDS_DEFAULT_PASSWORD_TITLE      248
// The security names run 251-255 for the older kinds and 330-331 for WPA2. They are not one run,
// so a table or loop over them must list each id.
#define IDS_SECURITY_WPA_ENTERPRISE     251
#define IDS_SECURITY_WPA_PERSONAL       252
#define IDS_SECURITY_NONE               253
#define IDS_SECURITY_WEP_40             254
#define IDS_SECURITY_WEP_128            255
#define IDS_WDS_WITH_WPA                257
#define IDS_POWER_LABEL                 261
#define IDS_POWER_ETHERNET              262
#define IDS_CREATE_PROFILE              263
#define IDS_PROFILE_NAME_LABEL          264
#define IDS_RENAME_PROFILE              265
#define IDS_PROFILES_COLUMN             267
#define IDS_CURRENT_PROFILE_KEPT        269
#define IDS_PROFILE_FAILED              270
#define IDS_PROFILE_LIMIT               271
#define IDS_DUPLICATE_PROFILE           272
#define IDS_MODEL_CORVANE               273
#define IDS_PROFILE_COPY_WORD           280
#define IDS_WDS_WITH_DHCP               282
#define IDS_WDS_ID_LABEL                283
#define IDS_REVERT_TITLE                285
#define IDS_ASK_REVERT                  286
#define IDS_WDS_WITH_AUTO_CHANNEL       287
#define IDS_DISABLED                    290
#define IDS_WAN_PORT_DISABLED           297
#define IDS_WEP40_TEXT_HINT             299
#define IDS_WEP128_TEXT_HINT            300
#define IDS_WEP40_HEX_HINT              301
#define IDS_WEP128_HEX_HINT             302
#define IDS_MODE_CREATE                 303
#define IDS_MODE_JOIN                   304
#define IDS_PROFILE_NAME_TAKEN          310
#define IDS_STATION_NAME_MISSING        311
#define IDS_ASK_NON_ASCII_NAME          314
#define IDS_ETHERNET_WARNING_1          315
#define IDS_ETHERNET_WARNING_2          316
#define IDS_ETHERNET_PORT               317
#define IDS_ASK_USE_ROUTER              322
#define IDS_PUBLIC_PORT_TAKEN           323
#define IDS_ASK_CHANNEL                 328
#define IDS_WARNING                     329
#define IDS_SECURITY_WPA2_PERSONAL      330
#define IDS_SECURITY_WPA2_ENTERPRISE    331
// our own additions
#define IDS_SNAPSHOT_FAILED             9300
#define IDS_ASK_UPLOAD_DISCARDS_EDITS   9301

// The connection tabs (Internet, authentication, dial-in, WDS, music).
#include "ConnectionPages.h"

// The network tabs (Network, Port Mapping, Access Control) and the service
// browser.
#include "NetworkPages.h"
// The security, reset-options and SNMP-entry dialogs, the base-station
// options dialog and the SNMP and event-log pages.
#include "OptionsDialogs.h"

// Checks that say what is wrong before anything is written, messages by
// kind, words for what a station does not report (9600-9699; controls
// 1800-1849).
#define IDS_MULTI_REPORT_IDENTITY_KEPT  9600
#define IDS_STORED_NOT_RESTARTED        9640
#define IDS_STORED_BUT_REFUSED_NOT_RESTARTED 9641
#define IDS_MULTI_REPORT_LINE_NOT_RESTARTED 9642
#define IDS_MULTI_REPORT_LINE_REFUSED_NOT_RESTARTED 9643
#define IDS_MULTI_REPORT_SOME_NOT_RESTARTED 9644
#define IDS_MULTI_REPORT_RESTART_ADVICE 9645
#define IDS_TITLE_STATION_PASSWORD      9601
#define IDS_TITLE_MODEM_PASSWORD        9602
#define IDS_TITLE_PPPOE_PASSWORD        9603
#define IDS_TITLE_SPEAKER_PASSWORD      9604
#define IDS_ADDRESS_INVALID             9605
#define IDS_ADDRESS_NOT_FOUND           9606
#define IDS_PASSWORD_MISSING            9607
#define IDS_PM_PUBLIC_PORT_INVALID      9608
#define IDS_PM_HOST_INVALID             9609
#define IDS_PM_PRIVATE_PORT_INVALID     9610
#define IDS_RANGE_BEGIN_NOT_HOST        9611
#define IDS_RANGE_END_NOT_HOST          9612
#define IDS_RANGE_REVERSED              9613
#define IDS_RANGE_INCLUDES_STATION      9614
#define IDS_PASSWORD_PROMPT_NAMED       9615
#define IDS_PASSWORD_PROMPT_ADDRESS     9616
#define IDS_PASSWORD_PROMPT_SEVERAL     9617
// Button captions as strings, so a localized table can word them; they are distinct from IDS_YES
// and IDS_NO (179, 180) in OptionsDialogs.h.
#define IDS_BUTTON_YES                  9618
#define IDS_BUTTON_NO                   9619
#define IDS_AC_MAC_MISSING              9620
#define IDS_AC_MAC_INVALID              9621
#define IDS_WDS_ID_MISSING              9622
#define IDS_VALUE_NONE                  9623
#define IDS_ASK_UPLOAD_SEVERAL          9624
#define IDS_MULTI_WINDOW_OPEN           9625
#define IDS_REFUSED_SETTING             9626
#define IDS_LIST_SEPARATOR              9627
#define IDS_MULTI_REPORT_LINE_REFUSED   9628
#define IDS_MULTI_REPORT_SOME_REFUSED   9629
#define IDS_MULTI_REPORT_REFUSED_ADVICE 9630
#define IDS_UPDATED_BUT_REFUSED         9631
#define IDS_CHANNEL_NOT_OFFERED         9650
#define IDS_MULTI_FILE_VALUE_REFUSED    9651
#define IDS_STATION_PASSWORD_MISSING    9652
// The one control id of this block, taken from the 1800-1849 range given above. It lies above the
// 1000-1361 numbers used by the templates in these headers.
#define IDC_PASSWORD_PROMPT             1800
// Failure texts both programs show, chosen by status.
#include "../shared/FailureTexts.h"
