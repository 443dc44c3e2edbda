// Resource ids of the Ventora Admin Utility. The numbers are fixed: stations'
// users, help texts and tests refer to them.
#pragma once

// Icons, menus, accelerators
#define IDI_MAINFRAME                   128
#define IDR_CHOOSER_MENU                136
#define IDR_CHOOSER_ACCEL               146
#define IDI_NOTE                        154   // the icon of ErrorDialog::Ask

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
#define IDS_FIRMWARE_RESOURCE_NAME      112
#define IDS_FIRMWARE_TYPE_ZOLT          113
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
#define IDS_HELP_NOT_FOUND              176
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

// Failures told by what happened and what to do (ErrorDialog::ShowError
// chooses them by status), 9200-9229
#define IDS_UPLOAD_FAILED               9200
#define IDS_FAILURE_NOT_SOFTWARE        9201
#define IDS_FAILURE_WRONG_MODEL         9202
#define IDS_FAILURE_MODEL_NOT_SUPPORTED 9203
#define IDS_FAILURE_DEFAULT_PASSWORD    9204
#define IDS_RESET_ACCESS_FAILED         9205
#define IDS_FAILURE_NO_ANSWER           9206
#define IDS_FAILURE_CONNECTION_LOST     9207
#define IDS_FAILURE_ACCESS_DENIED       9208
#define IDS_FAILURE_BUSY                9209
#define IDS_FAILURE_ENCRYPTION_REFUSED  9210
#define IDS_FAILURE_FILE_UNREADABLE     9211
// The same failures in a few words, for the lines of a report, 9230-9249
#define IDS_REASON_FAILED               9230
#define IDS_REASON_PASSWORD             9231
#define IDS_REASON_NO_ANSWER            9232
#define IDS_REASON_CONNECTION_LOST      9233
#define IDS_REASON_WRONG_MODEL          9234
#define IDS_REASON_NOT_SUPPORTED        9235
#define IDS_REASON_NOT_SOFTWARE         9236
#define IDS_REASON_NO_MEMORY            9237
#define IDS_REASON_BUSY                 9238
#define IDS_REASON_ACCESS_DENIED        9239
#define IDS_REASON_DEFAULT_PASSWORD     9240
// The several-station report, 9250-9259
#define IDS_MULTI_REPORT_ALL_DONE       9250
#define IDS_MULTI_REPORT_MORE           9251
// Questions that name the one station they act on while several rows are
// selected, 9260-9269
#define IDS_ASK_RESTART_NAMED           9260
#define IDS_ASK_UPLOAD_NAMED            9261
#define IDS_ASK_RESET_UPLOAD_NAMED      9262
