#include "backup/wait_clock.h"

namespace yx {

void StopSignal::Raise() {
  std::lock_guard lock(mutex_);
  raised_ = true;
  changed_.notify_all();
}

bool StopSignal::IsRaised() const {
  std::lock_guard lock(mutex_);
  return raised_;
}

bool StopSignal::WaitUntil(const std::function<bool()>& ready,
                           std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  auto done = [&] { return raised_ || ready(); };
  if (deadline) {
    changed_.wait_until(lock, *deadline, done);
  } else {
    changed_.wait(lock, done);
  }
  return raised_;
}

void StopSignal::Nudge() {
  // Taking the lock orders the nudge after any check of `ready` already under way, so the
  // waiter cannot miss it between its check and its sleep.
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

bool SystemWaitClock::WaitFor(Milliseconds duration, StopSignal& stop) {
  auto deadline = std::chrono::steady_clock::now() + duration;
  return !stop.WaitUntil([] { return false; }, deadline);
}

ManualWaitClock::ManualWaitClock(std::shared_ptr<ManualClock> timeOfDay)
    : timeOfDay_(std::move(timeOfDay)) {}

bool ManualWaitClock::WaitFor(Milliseconds duration, StopSignal& stop) {
  int64_t end = now_.load() + duration.count();
  {
    std::lock_guard lock(mutex_);
    sleepers_.insert(&stop);
    unreported_.push_back(duration);
    waitBegun_.notify_all();
  }
  bool stopped = stop.WaitUntil([&] { return now_.load() >= end; }, std::nullopt);
  std::lock_guard lock(mutex_);
  sleepers_.erase(&stop);
  return !stopped;
}

std::optional<Milliseconds> ManualWaitClock::NextWait(Milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (!waitBegun_.wait_for(lock, limit, [&] { return !unreported_.empty(); })) {
    return std::nullopt;
  }
  Milliseconds next = unreported_.front();
  unreported_.pop_front();
  return next;
}

void ManualWaitClock::Advance(Milliseconds duration) {
  if (timeOfDay_) {
    timeOfDay_->AdvanceSeconds(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
  }
  std::lock_guard lock(mutex_);
  now_ += duration.count();
  // Under mutex_ so no sleeper can leave (and its signal end) while it is being nudged.
  for (StopSignal* sleeper : sleepers_) sleeper->Nudge();
}

size_t ManualWaitClock::WaitsUnderWay() {
  std::lock_guard lock(mutex_);
  return sleepers_.size();
}

}  // namespace yx
