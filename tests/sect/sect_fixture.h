// The data folder with the sect folder, and the sect helpers: a snapshot of the sect's files,
// founding a sect and enrolling a member directly in the files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "sect/sect_creation.h"
#include "store/store.h"
#include "store/value_rules.h"
#include "support/store_fixture.h"
#include "world/player_files.h"
#include "world/sect_files.h"

namespace yx::test {

class SectTest : public StoreFixture {
 protected:
  SectTest() { dir_.MakeDirectory("修仙宗门"); }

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

  // The player founds the next sect with exactly the founding price.
  void Found(const std::string& player) {
    SetStones(player, "300000");
    ASSERT_EQ(Run([&](Store& s) { return CreateSect(s, player, ""); }),
              "────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────");
  }
  // Makes the player a plain member of the sect directly in the files, as a join leaves them.
  void Enrol(const std::string& sect, const std::string& player) {
    Store store = data_.Open();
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
};

}  // namespace yx::test
