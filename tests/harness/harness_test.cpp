// Checks the test harness itself: fixtures are reachable from both builds and
// the Windows build really runs as a 32-bit Windows process.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

TEST(Harness, FixtureFolderIsReachable) {
  std::string path = std::string(VENTORA_TEST_DATA_DIR) + "/harness/hello.txt";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  char buf[16] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), "hello\n");
}

TEST(Harness, PointerSizeMatchesTarget) {
#ifdef _WIN32
  EXPECT_EQ(sizeof(void*), 4u);
  EXPECT_EQ(sizeof(wchar_t), 2u);
#else
  EXPECT_EQ(sizeof(char16_t), 2u);
#endif
}
