/*
 * Turns the outcome of RegisterPlayer into a PlayerId or into nothing. Both registered outcomes
 * read the id back from the store, and the two that concern the operator also leave a log line.
 */
#include "routing/sender_registration.h"

#include "store/value_rules.h"
#include "world/player_registry.h"
#include "world/registry_files.h"

namespace yx {

std::optional<std::string> RegisterSender(Store& store, const std::string& user, HostSender& log) {
  switch (RegisterPlayer(store, user)) {
    case Registration::kRegistered:
      return PlayerIdOf(store, user);
    case Registration::kRegisteredPastCounter: {
      // The counter now holds the new number, so this is said once per hand edit.
      const std::string id = PlayerIdOf(store, user);
      // The highest id in use is one below the new one: a player given 58 is logged with 57 as the
      // maximum.
      log.Log("云岫问道录：修仙ID.ini 的当前ID数落后于已登记的玩家ID（最大为" +
              std::to_string(ParseInt64(id) - 1) + "），新玩家取得ID " + id + "，当前ID数已改为" +
              id);
      return id;
    }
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
