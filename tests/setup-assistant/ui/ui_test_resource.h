#pragma once
// Test templates with ids of their own, beside the program's resources.
#define IDD_TEST_PAGE_HOST 9100
#define IDD_TEST_PAGE 9101
#define IDC_TEST_EDIT 9110
#define IDC_TEST_COMBO 9111
#define IDC_TEST_PICTURE 9112
