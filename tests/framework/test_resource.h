// Resource ids of the framework tests' dialogs, strings and accelerators.
#pragma once

// IDD_ ids name dialog templates, IDC_ their controls, IDR_ the accelerator table, ID_REFRESH the
// command it sends and IDS_ string-table entries; the tests load each resource by these numbers.
#define IDD_COMBO 100
#define IDD_BUTTONS 101
#define IDD_MAIN 102
#define IDD_HOST 103
#define IDD_PAGE_ONE 110
#define IDD_PAGE_TWO 111
#define IDD_PAGE_THREE 112
#define IDD_FORM 113
#define IDR_ACCEL_MAIN 120

#define IDC_MODE 1001
#define IDC_RATES 1002
#define IDC_CUSTOM 1003
#define IDC_EDIT 1004
#define IDC_PLACEHOLDER 1005
#define IDC_NAME 1006
#define IDC_COUNTRY 1007
#define IDC_LEVEL 1008
#define IDC_LABEL 1009
#define IDC_COUNT 1010
#define IDC_ENABLED 1011

#define ID_REFRESH 500

#define IDS_GREETING 200
#define IDS_VERSION 201
#define IDS_LONG 202
