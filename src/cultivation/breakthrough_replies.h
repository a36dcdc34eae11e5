// Replies that 突破 and 一键突破 share: the refusals in the tribulation and at the two summits,
// and the shortfall of points (the tribulation measures its own shortfall the same way).
#pragma once

#include <cstdint>
#include <string>

namespace yx::cultivation {

extern const char kStillInTribulation[];
extern const char kDemonSummitReached[];
extern const char kImmortalSummitReached[];

// cost − points in double precision, as integer text (no stored balance can overflow it).
std::string MissingPoints(int64_t cost, int64_t points);

// "你的修为不足，无法突破" with the points still missing (any integer text).
std::string ShortfallReply(const std::string& player, const std::string& missing);

}  // namespace yx::cultivation
