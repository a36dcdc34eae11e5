// The ANSI code page the Win32 suite runs under. Wine takes it from the locale, and the suite
// runs under a Chinese one (936, as on the operators' machines) and a Western one: with
// YX_EXPECTED_CODE_PAGE set, a run in the wrong code page fails here instead of passing as a
// run it was not.
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(CodePage, IsTheOneTheRunAskedFor) {
  const unsigned codePage = GetACP();
  std::printf("ANSI code page %u\n", codePage);
  const char* expected = std::getenv("YX_EXPECTED_CODE_PAGE");
  if (expected == nullptr || *expected == '\0') GTEST_SKIP() << "no code page asked for";
  EXPECT_EQ(std::to_string(codePage), expected);
}

}  // namespace
