// Duels (切磋): the sender challenges another player by PlayerId. The stronger side by
// cultivation has the better chance; the winner gains and the loser loses a random amount. A
// challenger waits 60 seconds between duels; a challenged player is protected for 300.
//
// The router runs the three steps in order: CheckDuel, and only when it returns "" the
// announcement and then the result, sent as two messages.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace yx {

// The challenger's win chance in percent from both cultivations: the share S / (S + T)
// rounded to four decimals (halves up), times 100, integer part. 0 when S + T is not positive.
int32_t DuelChance(int64_t challenger, int64_t opponent);

// "" when the duel may go ahead, otherwise the first refusal that applies. Writes nothing.
std::string CheckDuel(Store& store, const std::string& player, const std::string& opponent,
                      const std::string& master);
// Stamps the challenger's cooldown and the opponent's protection; returns the announcement.
std::string AnnounceDuel(Store& store, const std::string& player, const std::string& opponent,
                         const std::string& master);
// Rolls the outcome, moves the cultivation of both sides and returns the result.
std::string ResolveDuel(Store& store, const std::string& player, const std::string& opponent,
                        const std::string& master);

}  // namespace yx
