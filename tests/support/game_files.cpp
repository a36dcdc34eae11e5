/*
 * Maps each folder's files by their path below `data`, then compares the two maps.
 */
#include "support/game_files.h"

#include <gtest/gtest.h>

#include <map>

namespace yx::test {
namespace {

std::map<std::string, std::string> GameFiles(const TempDir& run, std::string_view data) {
  std::map<std::string, std::string> files;
  for (auto& [name, bytes] : run.Files()) {
    if (!name.starts_with(data)) continue;
    // A nonempty `data` must end in its separator: cutting "d" from "d/yunxiu.lock" leaves
    // "/yunxiu.lock", which the skip below misses.
    const std::string relative = name.substr(data.size());
    if (relative == "yunxiu.lock" || relative == "store.journal") continue;
    files[relative] = bytes;
  }
  return files;
}

}  // namespace

void ExpectSameGameFiles(const TempDir& expected, const TempDir& actual, std::string_view data) {
  const std::map<std::string, std::string> want = GameFiles(expected, data);
  const std::map<std::string, std::string> got = GameFiles(actual, data);
  // Two empty maps would otherwise pass as equal.
  EXPECT_GT(want.size(), 10u);
  for (const auto& [file, bytes] : want) {
    ASSERT_TRUE(got.count(file)) << file;
    EXPECT_EQ(got.at(file), bytes) << file;
  }
  // Every wanted file was found above, so a differing count means extra files in `actual`.
  EXPECT_EQ(got.size(), want.size());
}

}  // namespace yx::test
