/*
 * Pins down the conversions between UTF-8 and GBK, including what happens to text that cannot be
 * converted. Such input never fails the call: question marks take its place and the text around it
 * survives.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace yx::platform {
namespace {

struct Pair {
  const char* utf8;
  std::string gbk;
};

TEST(GbkCodec, ConvertsBothWays) {
  const Pair pairs[] = {
      {"", ""},
      {"plain ASCII 123|:=", "plain ASCII 123|:="},
      {"云岫问道录", "\xD4\xC6\xE1\xB6\xCE\xCA\xB5\xC0\xC2\xBC"},
      {"修仙设置\\获得修为.ini",
       "\xD0\xDE\xCF\xC9\xC9\xE8\xD6\xC3\\\xBB\xF1\xB5\xC3\xD0\xDE\xCE\xAA.ini"},
      {"┌─┐\r\n", "\xA9\xB0\xA9\xA4\xA9\xB4\r\n"},
  };
  for (const Pair& pair : pairs) {
    EXPECT_EQ(Utf8ToGbk(pair.utf8), pair.gbk) << pair.utf8;
    EXPECT_EQ(GbkToUtf8(pair.gbk), pair.utf8) << pair.utf8;
  }
}

// A valid character counts once, however many bytes it has: the four-byte emoji gives one "?",
// unlike the broken sequences in the next test, where E4 BA gives two.
TEST(GbkCodec, CharactersGbkCannotHoldBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("道😀😀"), "\xB5\xC0??");
}

TEST(GbkCodec, InvalidInputBecomesQuestionMarks) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case gbkCases[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"\xD4", "?"},  // lead byte cut off at the end
      {"\xD4\xC6\xD4", "云?"},
  };
  for (const Case& c : gbkCases) EXPECT_EQ(GbkToUtf8(c.input), c.expected);
  const Case utf8Cases[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"\xE4\xBA", "??"},  // a three-byte character cut short
      {"\x80x", "?x"},
  };
  for (const Case& c : utf8Cases) EXPECT_EQ(Utf8ToGbk(c.input), c.expected);
}

TEST(GbkCodec, LongTextsConvertWhole) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i) utf8 += "云岫a";
  std::string gbk = Utf8ToGbk(utf8);
  // Each round is 2 + 2 + 1 = 5 bytes in GBK against 7 in UTF-8, so 35000 bytes become 25000.
  EXPECT_EQ(gbk.size(), 5000u * 5);
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

}  // namespace
}  // namespace yx::platform
