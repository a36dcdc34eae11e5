// Where the game reads the local wall clock. Commands, cooldowns, seclusion hours, sign-in days
// and the backup's waits all go through a Clock, so tests move time instead of sleeping.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/platform.h"

namespace yx {

using platform::LocalDateTime;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
 public:
  LocalDateTime Now() override { return platform::LocalNow(); }
};

// A clock that stands still until a test moves it. Thread-safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(LocalDateTime start) : now_(start) {}
  LocalDateTime Now() override;
  void Set(LocalDateTime t);
  void AdvanceSeconds(int64_t seconds);

 private:
  std::mutex mutex_;
  LocalDateTime now_;
};

// Whole seconds from 1970-01-01 08:00:00 local wall-clock time to `t`, with no zone
// conversion (the epoch as seen in UTC+8). May be negative.
int64_t SecondsSinceEpoch(const LocalDateTime& t);
// The inverse, with millisecond 0.
LocalDateTime FromSecondsSinceEpoch(int64_t seconds);
// The calendar day as the game keys it: year-month-day without leading zeros ("2024-10-7").
std::string DayKeyOf(const LocalDateTime& t);

}  // namespace yx
