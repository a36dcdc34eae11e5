// 一键突破: breakthrough attempts repeated in one command until the player can go no further,
// then a summary of the realm reached, the points still missing and the attempts made, won and
// lost. The generator is stirred with SelfReseed before every attempt.
//
// On the unlimited path the loop runs in memory and writes the balance and the realm once at
// the end. While the balance is far from running short, the successes of a long run of attempts
// are drawn at once (with the distribution the rolls one by one would give), so even a balance
// of 10^13 (billions of attempts) answers at once; the layer stops at the largest index the
// realm file holds, 2147483647. No roll is made whose failure the balance cannot pay. On the normal
// path every attempt writes its change before the next, and the loop stops at the shortfall, one
// roll after 渡劫期1重 (the tribulation takes over) or one roll after a summit.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string OneKeyBreakthrough(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
