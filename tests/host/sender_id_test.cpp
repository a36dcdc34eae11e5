#include "host/sender_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace yx {
namespace {

const std::string kMark = "\x7F";  // DEL, which begins the hex form
const std::string kFF = "\xFF";    // never a GBK byte

TEST(SenderId, ValidGbkIdsKeepTheirTextOthersTheirBytesInHex) {
  const struct {
    std::string gbk;
    std::string kept;
  } cases[] = {
      {"E3A1B2C3", "E3A1B2C3"},
      {"?A", "?A"},
      {"\xB5\xC0", "道"},
      {"", ""},
      {kFF + "A", kMark + "FF41"},
      {"\x81", kMark + "81"},
      {"a\xB5", kMark + "61B5"},
      {"u" + kMark, kMark + "757F"},
      {kMark + "FF41", kMark + "7F46463431"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SenderIdFromHost(c.gbk), c.kept) << testing::PrintToString(c.gbk);
    EXPECT_EQ(SenderIdToHost(SenderIdFromHost(c.gbk)), c.gbk) << testing::PrintToString(c.gbk);
  }
}

// Ids that the plain conversion made one ("\xFF" and "\xFE" both read "?") stay apart, also
// from an id that is literally the hex form of another.
TEST(SenderId, DistinctIdsStayDistinct) {
  const std::vector<std::string> ids = {
      "?",        kFF,    "\xFE",  "?A", kFF + "A", kFF + "a", kMark + "FF", kMark + "7FFF",
      "\xB5\xC0", "\xB5", "\xB5?", "FF",
  };
  std::set<std::string> kept;
  for (const std::string& id : ids) kept.insert(SenderIdFromHost(id));
  EXPECT_EQ(kept.size(), ids.size());
}

// A text that is no hex form goes out as plain GBK.
TEST(SenderId, TextsThatAreNoHexFormGoOutAsGbk) {
  EXPECT_EQ(SenderIdToHost("道"), "\xB5\xC0");
  EXPECT_EQ(SenderIdToHost(kMark + "F"), kMark + "F");
  EXPECT_EQ(SenderIdToHost(kMark + "ZZ"), kMark + "ZZ");
}

}  // namespace
}  // namespace yx
