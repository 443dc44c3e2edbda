// Test-only resources of the UI tests; ids far from the program's own.
#pragma once

// Dialog templates; IDD_TEST_RESIZABLE is the parent, and IDD_TEST_CHILD is created inside it as a
// child dialog.
#define IDD_TEST_RESIZABLE     9001
#define IDD_TEST_CHILD         9002
#define IDD_TEST_CONTROLS      9003
#define IDD_TEST_PAGE          9004

// Controls on those templates, looked up by id with GetDlgItem.
#define IDC_TEST_LIST          9101
#define IDC_TEST_CENTERED      9102
#define IDC_TEST_FIXED         9103
#define IDC_TEST_GROUP         9104
#define IDC_TEST_LABEL         9105
#define IDC_TEST_EDIT          9106
#define IDC_TEST_COMBO         9107
#define IDC_TEST_CHECK         9108
#define IDC_TEST_BUTTON        9109
#define IDC_TEST_ADDRESS       9110
#define IDC_TEST_ROWS          9111
#define IDC_TEST_PLACEHOLDER   9112

// String resources, numbered apart from dialogs and controls.
#define IDS_TEST_PLAIN         9901
#define IDS_TEST_FORMAT        9902
