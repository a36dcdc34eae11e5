// The game's random generator (random.h).
#include "store/random.h"

#include <algorithm>
#include <limits>

#include "store/value_rules.h"

namespace yx {

namespace {

constexpr uint64_t kDrawSpan = 32768;  // one draw gives 0 .. 32767

}  // namespace

Random& Random::ThisThread() {
  thread_local Random generator;
  return generator;
}

int32_t Random::Draw() {
  state_ = state_ * 214013u + 2531011u;
  return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
}

int32_t Random::InRange(int64_t low, int64_t high) {
  constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
  low = std::clamp<int64_t>(low, 0, kTop);
  high = std::clamp<int64_t>(high, 0, kTop);
  if (low > high) std::swap(low, high);
  if (low == high) return static_cast<int32_t>(low);
  const uint64_t size = static_cast<uint64_t>(high - low) + 1;
  // Enough draws, each adding 15 bits, to cover the range; then reject the values of the
  // incomplete last block so that every value of the range is equally likely. A size that
  // divides 32768 takes one draw and never rejects, exactly r mod size.
  uint64_t span = kDrawSpan;
  while (span < size) span *= kDrawSpan;
  const uint64_t limit = span - span % size;
  while (true) {
    uint64_t r = 0;
    for (uint64_t covered = 1; covered < span; covered *= kDrawSpan) {
      r = r * kDrawSpan + static_cast<uint64_t>(Draw());
    }
    if (r < limit) return static_cast<int32_t>(low + static_cast<int64_t>(r % size));
  }
}

void Random::SelfReseed() {
  // The draws move the state as the game always made them. Their result used to become the
  // new state, which confined the generator to a few thousand states whose rolls ran in short
  // cycles; the state now runs on so every roll keeps its announced chance.
  const int32_t a = InRange(1000, 2500);
  const int32_t b = InRange(1, 20);
  const int32_t c = InRange(2600, 5000 - b);
  InRange(a, c);
}

namespace {

uint32_t SeedFrom(int64_t now, std::string_view playerId, uint64_t factor) {
  const int64_t n = ParseInt64(DigitsOnly(playerId).substr(0, 3));
  return static_cast<uint32_t>(static_cast<uint64_t>(now) * static_cast<uint64_t>(n) * factor);
}

}  // namespace

uint32_t PracticeSeed(int64_t now, std::string_view playerId) { return SeedFrom(now, playerId, 1); }

uint32_t MiningSeed(int64_t now, std::string_view playerId) { return SeedFrom(now, playerId, 3); }

}  // namespace yx
