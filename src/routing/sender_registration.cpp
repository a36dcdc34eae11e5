#include "routing/sender_registration.h"

#include "store/player_files.h"
#include "store/player_registry.h"

namespace yx {

std::optional<std::string> RegisterSender(Store& store, const std::string& user, HostSender& log) {
  switch (RegisterPlayer(store, user)) {
    case Registration::kRegistered:
      return PlayerIdOf(store, user);
    case Registration::kUnkeyable:
      return std::nullopt;
    case Registration::kNumbersExhausted:
      log.Log("云岫问道录：修仙ID.ini 的当前ID数为“" +
              store.Read(files::kIds, files::kCounterSection, files::kCounterKey) +
              "”，给不出不重复的新玩家ID，新玩家的消息未处理");
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace yx
