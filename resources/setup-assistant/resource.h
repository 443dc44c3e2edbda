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
#define IDB_HEADER_COMPACT              135   // the compact model (product id 102)
#define IDB_HEADER_LARGE                543   // the larger model
// The progress strip's twelve frames, in order.
#define IDB_PROGRESS_FIRST              511
#define IDB_PROGRESS_LAST               522
#define IDB_WELCOME                     523   // magenta is transparent

// ---------------------------------------------------------------- dialogs
#define IDD_DEBUG_WINDOW                145
#define IDD_BASESTATION_PROPERTIES      510

// ---------------------------------------------------------------- controls
// The wizard sheet
#define IDC_STEP_TITLE                  5001

// ---------------------------------------------------------------- strings
#define IDS_SHEET_CAPTION               104
#define IDS_CANCEL_QUESTION             142
#define IDS_FIREWALL_PORT_NAME          152
#define IDS_FIREWALL_NO_EXCEPTIONS      155
#define IDS_APP_TITLE                   160
#define IDS_NEXT_BUTTON                 176
// Protocol statuses -1 to -29 show string 2001 minus the status; every
// other status shows IDS_UNKNOWN_ERROR.
#define IDS_NO_ERROR                    2001
#define IDS_UNKNOWN_ERROR               2002
#define IDS_INCORRECT_FIRMWARE_ERROR    2030
// Step titles shown above the pages
#define IDS_STEP_INTRODUCTION           3000
#define IDS_STEP_NETWORK_SETUP          3001
#define IDS_STEP_SUMMARY                3002
