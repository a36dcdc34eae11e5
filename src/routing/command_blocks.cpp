/*
 * Runs the commands that send several messages, split their argument or tell the operator
 * something, around handlers passed in as function pointers. The breakthrough blocks put a status
 * message before the handler's result, the duel asks for a refusal first, and the single grants
 * cut a target and an amount out of the typed text. Handlers report only through their reply text,
 * so the sect and grant-to-all blocks recognise an outcome by comparing that text with shared
 * constants.
 */
#include "routing/command_blocks.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "cultivation/path_prompt.h"
#include "ladder/realm_ladder.h"
#include "sect/sect_creation.h"
#include "social/master_grants.h"
#include "store/value_rules.h"
#include "world/player_registry.h"
#include "world/player_state.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

constexpr std::string_view kBreakthroughRateHead =
    "────────────\r\n"
    "┃正在突破中...\r\n"
    "┃突破概率：";

constexpr std::string_view kBreakthroughRateTail =
    "%\r\n"
    "────────────";

constexpr std::string_view kBreakthroughUnlimitedText =
    "────────────\r\n"
    "┃正在突破中...\r\n"
    "┃突破概率：60%\r\n"
    "────────────";

constexpr std::string_view kOneKeyNormalText =
    "────────────\r\n"
    "┃正在一键突破中...\r\n"
    "┃突破概率：未知\r\n"
    "────────────";

constexpr std::string_view kOneKeyUnlimitedText =
    "────────────\r\n"
    "┃正在一键突破中...\r\n"
    "┃突破概率：60%\r\n"
    "────────────";

constexpr std::string_view kFullWidthColon = "：";

// The path choice a breakthrough needs: nullopt until the player has chosen, else the path.
std::optional<std::string> ChosenPath(CommandCall& c) {
  if (!PathChosen(c.store, c.p)) return std::nullopt;
  return PathOf(c.store, c.p);
}

// Gives the rate for the realm after the current one: realm 3 reads StepRate(4). The sum is made
// in 64 bits because adding 1 to 2147483647 in 32 bits would overflow; the clamp then gives
// 2147483647 again.
std::string NextStepRateText(CommandCall& c) {
  const int32_t realm = RealmIndexOf(c.store, c.p);
  // A realm at the top of the 32-bit range has no next step; the ladder reads any index past
  // its rows as an empty slot with rate 0.
  const auto next = static_cast<int32_t>(
      std::min<int64_t>(int64_t{realm} + 1, std::numeric_limits<int32_t>::max()));
  return std::to_string(StepRate(next));
}

}  // namespace

void BreakthroughBlock(CommandCall& c, PlayerHandler breakthrough) {
  const std::optional<std::string> path = ChosenPath(c);
  if (!path) {
    c.Reply(PathPrompt());
    return;
  }
  // Any path other than kNormalPath gets the fixed 60% text.
  if (*path == kNormalPath) {
    // The rate is read before the handler runs, since a breakthrough could change the realm it is
    // derived from.
    c.Reply(std::string(kBreakthroughRateHead) + NextStepRateText(c) +
            std::string(kBreakthroughRateTail));
  } else {
    c.Reply(kBreakthroughUnlimitedText);
  }
  c.Reply(breakthrough(c.store, c.p, c.m));
}

void OneKeyBreakthroughBlock(CommandCall& c, PlayerHandler oneKeyBreakthrough) {
  const std::optional<std::string> path = ChosenPath(c);
  if (!path) {
    c.Reply(PathPrompt());
    return;
  }
  c.Reply(*path == kNormalPath ? kOneKeyNormalText : kOneKeyUnlimitedText);
  c.Reply(oneKeyBreakthrough(c.store, c.p, c.m));
}

void CreateSectBlock(CommandCall& c, PlayerHandler createSect) {
  const int64_t inUse = HighestSectInUse(c.store);
  // Taken before createSect runs, because founding a sect rewrites the count. With a count of 3
  // and a highest ID of 7 this is true, and the new sect gets ID 8.
  const bool countBehind =
      c.store.ReadInt64(files::kSectInfo, files::kSectCountSection, files::kSectCountKey) < inUse;
  const std::string reply = createSect(c.store, c.p, c.m);
  if (reply == kNoSectNumberLeft) {
    c.Log("云岫问道录：宗门信息.ini 的当前宗门数为“" +
          c.store.Read(files::kSectInfo, files::kSectCountSection, files::kSectCountKey) +
          "”，给不出不重复的新宗门ID，宗门未创建");
  } else if (reply == kSectFounded && countBehind) {
    // The count now holds the new number, so this is said once per hand edit.
    const std::string sect = std::to_string(inUse + 1);
    c.Log("云岫问道录：宗门信息.ini 的当前宗门数落后于已有的宗门ID（最大为" +
          std::to_string(inUse) + "），新宗门取得ID " + sect + "，当前宗门数已改为" + sect);
  }
  c.Reply(reply);
}

void DuelBlock(CommandCall& c, DuelHandler check, DuelHandler announce, DuelHandler resolve) {
  // Resolved once, so that the three steps work on the same PlayerId; when the argument names
  // nobody, check receives "".
  const std::string opponent = c.NamedPlayer();
  const std::string refusal = check(c.store, c.p, opponent, c.m);
  if (!refusal.empty()) {
    c.Reply(refusal);
    return;
  }
  c.Reply(announce(c.store, c.p, opponent, c.m));
  c.Reply(resolve(c.store, c.p, opponent, c.m));
}

void GrantBlock(CommandCall& c, GrantHandler grant) {
  // A Chinese input method types the full-width colon; it separates as ":" does.
  std::string typed = c.a;
  // The full-width colon takes several bytes and is replaced by one, so the search resumes at the
  // very next byte: "12：500" becomes "12:500".
  for (size_t at = typed.find(kFullWidthColon); at != std::string::npos;
       at = typed.find(kFullWidthColon, at + 1)) {
    typed.replace(at, kFullWidthColon.size(), ":");
  }
  // A view into typed, which must stay unchanged from here on.
  const std::string_view argument = typed;
  const size_t colon = argument.find(':');
  // Without a colon, or with nothing before it, there is no target to grant to.
  if (colon == std::string_view::npos || colon == 0) {
    if (IsMaster(c.p, c.m)) {
      c.Reply(GrantFormatText(c.word));
    } else {
      // The 0 only fills the amount's place, as the handler is expected to refuse this sender
      // first.
      c.Reply(grant(c.store, typed, 0, c.p, c.m));
    }
    return;
  }
  const std::string target = NamedPlayerId(argument.substr(0, colon));
  const std::string_view rest = argument.substr(colon + 1);
  // Without a second colon, find gives npos and substr keeps the whole rest. "12:500:9" gives the
  // rest "500:9" and the amount "500".
  const std::string_view amount = rest.substr(0, rest.find(':'));
  c.Reply(grant(c.store, target, ParseInt64(amount), c.p, c.m));
}

void GrantToAllBlock(CommandCall& c, GrantToAllHandler grantToAll) {
  const std::string reply = grantToAll(c.store, ParseInt64(c.a), c.p, c.m);
  if (reply == kCounterFarBeyondPlayers) {
    c.Log("云岫问道录：修仙ID.ini 的当前ID数为“" +
          c.store.Read(files::kIds, files::kCounterSection, files::kCounterKey) + "”，其中超过" +
          std::to_string(kMostNewBalances) +
          "个玩家ID没有灵石记录，远超已有的玩家，同舟共济未发放");
  }
  c.Reply(reply);
}

}  // namespace yx
