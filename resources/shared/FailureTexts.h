// Texts both programs show when an operation on a base station fails: what
// happened, in words, and what to try (FailureTexts.rc holds the strings,
// shared-ui/FailureTexts chooses them by status). Each program's .rc
// includes FailureTexts.rc, its resource.h this file.
#pragma once

// What happened and what to try, 9100-9101, 9201-9229 and 9400-9419
#define IDS_FIRMWARE_WRONG_MODEL        9100
#define IDS_FIRMWARE_FILE_TOO_LARGE     9101
#define IDS_FAILURE_NOT_SOFTWARE        9201
#define IDS_FAILURE_WRONG_MODEL         9202
#define IDS_FAILURE_MODEL_NOT_SUPPORTED 9203
#define IDS_FAILURE_DEFAULT_PASSWORD    9204
#define IDS_FAILURE_NO_ANSWER           9206
#define IDS_FAILURE_CONNECTION_LOST     9207
#define IDS_FAILURE_ACCESS_DENIED       9208
#define IDS_FAILURE_BUSY                9209
#define IDS_FAILURE_ENCRYPTION_REFUSED  9210
#define IDS_FAILURE_FILE_UNREADABLE     9211
#define IDS_FAILURE_OTHER               9400
#define IDS_FAILURE_WRONG_PASSWORD      9401
#define IDS_FAILURE_NO_MEMORY           9402
#define IDS_FAILURE_SETTING_REFUSED     9403
#define IDS_FAILURE_STATION_FULL        9404
#define IDS_FAILURE_PROFILES_TOO_LARGE  9410
// The same failures in a few words, for the lines of a report, 9230-9249
// and 9420-9439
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
#define IDS_REASON_SETTING_REFUSED      9420
#define IDS_REASON_STATION_FULL         9421
#define IDS_REASON_PROFILES_TOO_LARGE   9430
// Help that cannot be opened, 9440
#define IDS_HELP_NOT_AVAILABLE          9440
