// The main() of every test executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  int result = RUN_ALL_TESTS();
#ifdef _WIN32
  // Under load, Wine now and then faults while tearing down a statically
  // linked MinGW process after every test has passed. The verdict is already
  // known, so end the process here and let that verdict stand.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
#endif
  return result;
}
