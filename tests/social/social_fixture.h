// The data folder for the social handlers: it holds the sub-folder the plug-in creates at
// start-up, and its clock stands still at kTestNow.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/clock.h"
#include "support/store_fixture.h"
#include "world/registry_files.h"

namespace yx::test {

inline constexpr int64_t kTestNow = 1'700'000'000;

class SocialTest : public StoreFixture {
 protected:
  SocialTest() : StoreFixture(FromSecondsSinceEpoch(kTestNow)) { dir_.MakeDirectory("修仙好友"); }

  void SetPlayerCount(std::string_view count) {
    Set(files::kIds, files::kCounterSection, files::kCounterKey, count);
  }
};

}  // namespace yx::test
