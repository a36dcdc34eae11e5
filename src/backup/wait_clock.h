// Interruptible waits for the backup worker. The worker sleeps for seconds and for an hour at a
// time, yet must end at once when it is stopped; and tests must be able to run through those
// waits without sleeping. So every wait names a StopSignal that cuts it short, and goes through
// a WaitClock that tests replace with a ManualWaitClock they move by hand.
//
// All classes here are thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "store/clock.h"

namespace yx {

using Milliseconds = std::chrono::milliseconds;

// Raised once to end a worker; every wait on it, running or later, ends at once.
class StopSignal {
 public:
  void Raise();
  bool IsRaised() const;
  // Blocks until the signal is raised, until `ready()` holds, or until the steady clock reaches
  // `deadline` (none: no time limit). `ready` is checked at the start and after every Nudge().
  // True when the signal was raised.
  bool WaitUntil(const std::function<bool()>& ready,
                 std::optional<std::chrono::steady_clock::time_point> deadline);
  // Makes the waiting thread check its `ready` again (a clock that has been moved calls this).
  void Nudge();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // Blocks for `duration`, or less when `stop` is raised. True when the whole time passed and
  // the signal is not raised.
  virtual bool WaitFor(Milliseconds duration, StopSignal& stop) = 0;
};

// Real time.
class SystemWaitClock final : public WaitClock {
 public:
  bool WaitFor(Milliseconds duration, StopSignal& stop) override;
};

// Time that stands still until a test moves it. Each wait is announced so a test can step the
// worker through its waits one by one: NextWait() tells what the worker now waits for, and
// Advance() lets that much time pass.
class ManualWaitClock final : public WaitClock {
 public:
  // When `timeOfDay` is given, it moves along with every Advance(), so the local time a worker
  // reads after a wait lies that much later.
  explicit ManualWaitClock(std::shared_ptr<ManualClock> timeOfDay = nullptr);

  bool WaitFor(Milliseconds duration, StopSignal& stop) override;

  // The length of the oldest wait not yet reported, blocking until a thread begins one. Gives
  // nullopt when none begins within `limit` of real time, so a broken test fails instead of
  // hanging; the default is long enough that only a hang reaches it on a loaded machine.
  std::optional<Milliseconds> NextWait(Milliseconds limit = std::chrono::minutes(1));
  // Moves the clock; every wait whose end has come returns.
  void Advance(Milliseconds duration);
  // How many threads are inside WaitFor now: a test tells from it whether a worker it expects
  // to be gone still waits, without waiting itself.
  size_t WaitsUnderWay();

 private:
  std::shared_ptr<ManualClock> timeOfDay_;
  std::mutex mutex_;
  std::condition_variable waitBegun_;
  std::deque<Milliseconds> unreported_;
  std::set<StopSignal*> sleepers_;
  // Read by sleepers under their own signal's lock, so it is atomic rather than under mutex_.
  std::atomic<int64_t> now_{0};
};

}  // namespace yx
