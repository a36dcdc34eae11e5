// A data folder for the social handlers: its own IniStore on a fresh folder holding the
// sub-folder the plug-in creates at start-up, a clock that stands still, and short ways to put
// and get values. Each Run is one command: its own transaction, committed at the end, as the
// router runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/player_files.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx::test {

inline constexpr int64_t kTestNow = 1'700'000'000;

class SocialTest : public ::testing::Test {
 protected:
  SocialTest() {
    dir_.MakeDirectory("修仙好友");
    ini_.SetClock(clock_);
  }

  template <typename Handler>
  std::string Run(Handler&& handler) {
    Store store = ini_.Open();
    std::string reply = handler(store);
    EXPECT_TRUE(store.Commit().ok);
    return reply;
  }

  std::string Get(std::string_view file, std::string_view section, std::string_view key) {
    Store store = ini_.Open();
    return store.Read(file, section, key);
  }
  bool Has(std::string_view file, std::string_view section, std::string_view key) {
    Store store = ini_.Open();
    return store.Has(file, section, key);
  }
  void Put(std::string_view file, std::string_view section, std::string_view key,
           std::string_view value) {
    Store store = ini_.Open();
    ASSERT_TRUE(store.Write(file, section, key, value));
    ASSERT_TRUE(store.Commit().ok);
  }

  std::string Cultivation(std::string_view id) {
    return Get(files::kCultivation, files::kCultivationSection, id);
  }
  std::string Stones(std::string_view id) { return Get(files::kStones, files::kStonesSection, id); }
  void SetCultivation(std::string_view id, std::string_view value) {
    Put(files::kCultivation, files::kCultivationSection, id, value);
  }
  void SetStones(std::string_view id, std::string_view value) {
    Put(files::kStones, files::kStonesSection, id, value);
  }
  void SetPlayerCount(std::string_view count) {
    Put(files::kIds, files::kCounterSection, files::kCounterKey, count);
  }

  TempDir dir_;
  std::shared_ptr<ManualClock> clock_ =
      std::make_shared<ManualClock>(FromSecondsSinceEpoch(kTestNow));
  IniStore ini_{dir_.path()};
};

}  // namespace yx::test
