// The events seen in the last minutes, so that one event delivered twice (several connections
// to one bot, or a platform that sends again when unsure) is played once: a second 藏宝阁十连
// would spend twice. Each door makes its keys from what names an event on its protocol.
// Bounded: past `capacity` keys the oldest are forgotten early. Not thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>

namespace yx::service {

class RecentEvents {
 public:
  using Clock = std::chrono::steady_clock;

  RecentEvents(std::chrono::seconds window, size_t capacity)
      : window_(window), capacity_(capacity) {}

  // True the first time `key` is seen within the window (and remembers it), false for a repeat.
  bool FirstSighting(const std::string& key, Clock::time_point now);

  size_t size() const { return keys_.size(); }

 private:
  void Forget(Clock::time_point now);

  std::chrono::seconds window_;
  size_t capacity_;
  std::deque<std::pair<Clock::time_point, std::string>> order_;
  std::unordered_set<std::string> keys_;
};

}  // namespace yx::service
