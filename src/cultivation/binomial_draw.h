// The number of successes among many independent attempts of one chance, drawn at once, so
// that a long run of attempts whose end cannot come within the run costs one draw instead of one
// roll per attempt.
#pragma once

#include <cstdint>

#include "store/random.h"

namespace yx::cultivation {

// Binomially distributed: each of `attempts` (0 or more) succeeds with `percent` (1 .. 99)
// percent. Takes time in proportion to the square root of the attempts.
int64_t DrawSuccesses(Random& random, int64_t attempts, int32_t percent);

}  // namespace yx::cultivation
