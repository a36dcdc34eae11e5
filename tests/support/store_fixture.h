// A fresh data folder behind an IniStore whose clock stands still, with short ways to run one
// command and to put and get single values. Each Run is one command in a transaction of its own,
// committed at the end, as the router runs it, so every check sees what was committed. The
// fixtures of the handler families and of the routers derive from it and add their folders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "world/player_files.h"

namespace yx::test {

// 2024-10-07 12:00:00, a Monday; DayKey "2024-10-7".
inline constexpr LocalDateTime kStart{2024, 10, 7, 12, 0, 0, 0};

class StoreFixture : public ::testing::Test {
 protected:
  explicit StoreFixture(LocalDateTime start = kStart)
      : clock_(std::make_shared<ManualClock>(start)) {
    data_.SetClock(clock_);
  }

  // Runs one command and commits what it wrote.
  template <typename Handler>
  std::string Run(Handler&& handler) {
    Store store = data_.Open();
    std::string reply = handler(store);
    EXPECT_TRUE(store.Commit().ok);
    return reply;
  }

  std::string Get(std::string_view file, std::string_view section, std::string_view key) {
    Store store = data_.Open();
    return store.Read(file, section, key);
  }
  bool Has(std::string_view file, std::string_view section, std::string_view key) {
    Store store = data_.Open();
    return store.Has(file, section, key);
  }
  void Set(std::string_view file, std::string_view section, std::string_view key,
           std::string_view value) {
    Store store = data_.Open();
    ASSERT_TRUE(store.Write(file, section, key, value));
    ASSERT_TRUE(store.Commit().ok);
  }

  // A player's two balances.
  std::string Cultivation(std::string_view id) {
    return Get(files::kCultivation, files::kCultivationSection, id);
  }
  std::string Stones(std::string_view id) { return Get(files::kStones, files::kStonesSection, id); }
  void SetCultivation(std::string_view id, std::string_view value) {
    Set(files::kCultivation, files::kCultivationSection, id, value);
  }
  void SetStones(std::string_view id, std::string_view value) {
    Set(files::kStones, files::kStonesSection, id, value);
  }

  TempDir dir_;
  std::shared_ptr<ManualClock> clock_;
  IniStore data_{dir_.path()};
};

}  // namespace yx::test
