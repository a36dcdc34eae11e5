// A data folder with the sect folder, a stopped clock and helpers that run one sect command
// per transaction, as the router does, so every test sees what was committed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "sect/sect_creation.h"
#include "sect/sect_files.h"
#include "store/clock.h"
#include "store/player_files.h"
#include "store/store.h"
#include "store/value_rules.h"
#include "support/temp_dir.h"

namespace yx::test {

// 2024-10-07 12:00:00, a Monday; DayKey "2024-10-7".
inline constexpr LocalDateTime kStart{2024, 10, 7, 12, 0, 0, 0};

class SectTest : public ::testing::Test {
 protected:
  SectTest() : ini_(dir_.path()), clock_(std::make_shared<ManualClock>(kStart)) {
    dir_.MakeDirectory("修仙宗门");
    ini_.SetClock(clock_);
  }

  // Runs one command and commits what it wrote.
  template <typename Command>
  std::string Run(Command&& command) {
    Store store = ini_.Open();
    std::string reply = command(store);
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
  void Set(std::string_view file, std::string_view section, std::string_view key,
           std::string_view value) {
    Store store = ini_.Open();
    ASSERT_TRUE(store.Write(file, section, key, value));
    ASSERT_TRUE(store.Commit().ok);
  }

  // Every file of the data folder as UTF-8 text, to show that a refused command wrote nothing.
  std::string Snapshot() const {
    std::string all;
    for (std::string_view name :
         {files::kPlayerSect, files::kSectInfo, files::kSectContribution, files::kSectOffice,
          files::kSectApplicants, files::kSectApplication, files::kSectConfig, files::kSectMembers,
          files::kSectSignIn, files::kSectCaveCooldown, files::kSectReview, files::kStones,
          files::kCultivation}) {
      all +=
          std::string(name) + "\n" + platform::GbkToUtf8(dir_.ReadFile(name).value_or("")) + "\n";
    }
    return all;
  }
  // A file's text as UTF-8.
  std::string FileText(std::string_view name) const {
    return platform::GbkToUtf8(dir_.ReadFile(name).value_or(""));
  }

  void SetStones(std::string_view player, std::string_view stones) {
    Set(files::kStones, files::kStonesSection, player, stones);
  }
  // The player founds the next sect with exactly the founding price.
  void Found(const std::string& player) {
    SetStones(player, "300000");
    ASSERT_EQ(Run([&](Store& s) { return CreateSect(s, player, ""); }),
              "────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────");
  }
  // Makes the player a plain member of the sect directly in the files, as a join leaves them.
  void Enrol(const std::string& sect, const std::string& player) {
    Store store = ini_.Open();
    store.Write(files::kPlayerSect, files::kPlayerSectSection, player, sect);
    store.Write(files::kPlayerSect, files::kHasSectSection, player, "真");
    store.WriteNumber(
        files::kSectInfo, sect, files::kSectSizeKey,
        static_cast<double>(store.ReadInt64(files::kSectInfo, sect, files::kSectSizeKey)) + 1);
    store.Write(files::kSectOffice, sect, player, sect_words::kMember);
    store.Write(files::kSectMembers, sect, files::kMemberListKey,
                store.Read(files::kSectMembers, sect, files::kMemberListKey) + player + "|");
    ASSERT_TRUE(store.Commit().ok);
  }

  TempDir dir_;
  IniStore ini_;
  std::shared_ptr<ManualClock> clock_;
};

}  // namespace yx::test
