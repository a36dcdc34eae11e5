// The data folder for the cultivation handler tests, the players' path and realm, a snapshot of
// every file, and ways to force the handlers' dice.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "store/random.h"
#include "store/store.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"
#include "world/player_files.h"

namespace yx::test {

class CultivationTest : public StoreFixture {
 protected:
  // The data folder as the plug-in leaves it when enabled: its four subfolders exist.
  CultivationTest() {
    for (const char* folder : {"修仙宗门", "修仙设置", "修仙好友", "修仙补偿"}) {
      dir_.MakeDirectory(folder);
    }
  }

  std::string Realm(const std::string& player) {
    return Get(files::kRealm, files::kRealmSection, player);
  }
  // A player who has chosen `path` and stands at `realm` with `points`.
  void SetPlayer(const std::string& player, std::string_view path, std::string_view realm,
                 std::string_view points) {
    Set(files::kPathChoice, player, "已选择", "真");
    Set(files::kPathChoice, player, "修炼方向", path);
    Set(files::kRealm, files::kRealmSection, player, realm);
    SetCultivation(player, points);
  }

  // Every file of the data folder with its bytes, to show that a refused command wrote nothing.
  std::map<std::filesystem::path, std::string> Snapshot() const {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Utf8Path(dir_.path()))) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
};

// The first generator state, counting from 1, from which `rolls` holds, so that a test can
// force the outcome of the handler's draws by seeding the thread's generator with it.
inline uint32_t StateWhere(const std::function<bool(Random&)>& rolls) {
  for (uint32_t state = 1;; ++state) {
    Random random;
    random.Seed(state);
    if (rolls(random)) return state;
  }
}

// Seeds the thread's generator so that its next InRange(1, 100) gives `roll`.
inline void ForceRoll(int32_t roll) {
  Random::ThisThread().Seed(StateWhere([roll](Random& r) { return r.InRange(1, 100) == roll; }));
}

}  // namespace yx::test
