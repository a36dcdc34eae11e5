// A data folder for tests that stop sect commands part-way: the seed is committed and
// checkpointed, so its files alone hold it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sect/sect_creation.h"
#include "sect/sect_membership.h"
#include "store/clock.h"
#include "store/store.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"
#include "world/player_registry.h"

namespace yx {

// Player 1 rich and without a sect; player 2 leads sect 1, which 3 and 4 have applied to and 5
// belongs to.
inline void SeedSectFolder(const test::TempDir& dir) {
  IniStore store(dir.path());
  store.SetClock(std::make_shared<ManualClock>(test::kStart));
  dir.MakeDirectory("修仙宗门");
  auto run = [&store](const std::function<std::string(Store&)>& command) {
    Store s = store.Open();
    const std::string reply = command(s);
    EXPECT_TRUE(s.Commit().ok) << reply;
  };
  for (const char* open : {"open-1", "open-2", "open-3", "open-4", "open-5"}) {
    run([open](Store& s) {
      EXPECT_EQ(RegisterPlayer(s, open), Registration::kRegistered);
      return std::string();
    });
  }
  run([](Store& s) {
    for (const char* player : {"1", "2"}) {
      EXPECT_TRUE(s.Write("玩家灵石.ini", "灵石", player, "1000000"));
      EXPECT_TRUE(s.Write("玩家修为.ini", "修为", player, "1000"));
    }
    return std::string();
  });
  run([](Store& s) { return CreateSect(s, "2", ""); });
  for (const char* player : {"5", "3", "4"}) {
    run([player](Store& s) { return JoinSect(s, player, "1", ""); });
  }
  run([](Store& s) { return ApproveSectApplicant(s, "2", "5", ""); });
  EXPECT_TRUE(store.Checkpoint());
}

}  // namespace yx
