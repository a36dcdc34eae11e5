// Commands whose rows need more than "call the handler, reply with its result": a status line
// before the breakthroughs, the duel's three steps, and the master grants' argument pieces.
// Each takes the handlers it drives as parameters, so the table's rows name them:
//   {{"突破", "/突破"}, Match::kExact, [](CommandCall& c) { BreakthroughBlock(c, Breakthrough); }}
#pragma once

#include <cstdint>
#include <string>

#include "routing/command_call.h"
#include "store/store.h"

namespace yx {

// Handler shapes, inputs in the table's order: sender P, argument A, master M.
using PlayerHandler = std::string (*)(Store& store, const std::string& p, const std::string& m);
using DuelHandler = std::string (*)(Store& store, const std::string& p, const std::string& a,
                                    const std::string& m);
using GrantHandler = std::string (*)(Store& store, const std::string& target, int64_t amount,
                                     const std::string& p, const std::string& m);
using GrantToAllHandler = std::string (*)(Store& store, int64_t amount, const std::string& p,
                                          const std::string& m);

// 突破: a player who has not chosen a path gets only the prompt to choose one; otherwise the
// status line with the next step's success rate (60% on the unlimited path), then the
// handler's result. The status line only reads the rate; the handler decides on its own.
void BreakthroughBlock(CommandCall& c, PlayerHandler breakthrough);

// 一键突破: the same prompt; otherwise a status line (rate 未知 on the normal path, 60% on the
// unlimited path), then the handler's result.
void OneKeyBreakthroughBlock(CommandCall& c, PlayerHandler oneKeyBreakthrough);

// 创建宗门: the handler's reply; a refusal for want of a new SectId is logged as well.
void CreateSectBlock(CommandCall& c, PlayerHandler createSect);

// 切磋: the argument names the opponent (CommandCall::NamedPlayer). A non-empty refusal from
// `check` is the only reply; otherwise the announcement and the result, two messages.
void DuelBlock(CommandCall& c, DuelHandler check, DuelHandler announce, DuelHandler resolve);

// 赐修为 / 赐灵石: the argument "target:amount" is split at the first two colons (anything after
// a second colon is dropped; the full-width "：" counts as ":"), the target taken as the PlayerId
// it names (store/ player_registry.h) and the amount read as a 64-bit number. Without a colon, or
// with an empty target, the pieces do not exist: the master is shown the command's format; anyone
// else goes to the handler, whose first check refuses every sender but the master.
void GrantBlock(CommandCall& c, GrantHandler grant);

// 同舟共济: the argument read as a 64-bit amount; a refusal for a counter far beyond the players
// the files hold is logged as well.
void GrantToAllBlock(CommandCall& c, GrantToAllHandler grantToAll);

}  // namespace yx
