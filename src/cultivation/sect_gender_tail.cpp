/*
 * Assembles the closing block of a card from the store: the player's entry gives the sect's
 * number, and that number is in turn the section where the sect's name is found.
 */
#include "cultivation/sect_gender_tail.h"

#include <string_view>

#include "world/player_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

constexpr char kHead[] = "\r\n───────────\r\n【宗门信息】\r\n";
constexpr char kGenderLine[] = "───────────\r\n┃性别：";
constexpr char kEnd[] = "\r\n───────────";
constexpr char kNoSect[] = "┃宗门：无\r\n";
constexpr char kSectIdLine[] = "┃宗门ID：";
constexpr char kSectNameLine[] = "\r\n┃宗门：";
constexpr char kLineEnd[] = "\r\n";

constexpr std::string_view kGenderUnset = "未设置";

}  // namespace

std::string SectGenderTail(Store& store, const std::string& player) {
  const std::string sect = store.Read(files::kPlayerSect, files::kPlayerSectSection, player);
  // An empty entry means no sect, and the name is then not looked up.
  const std::string sectLines =
      sect.empty() ? std::string(kNoSect)
                   : kSectIdLine + sect + kSectNameLine +
                         store.Read(files::kSectInfo, sect, files::kSectNameKey) + kLineEnd;
  // The last argument is the text shown when the player has no gender entry.
  const std::string gender =
      store.Read(files::kGender, files::kGenderSection, player, kGenderUnset);
  return kHead + sectLines + kGenderLine + gender + kEnd;
}

}  // namespace yx
