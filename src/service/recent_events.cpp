/*
 * Keeps each key in a set for lookup and in a deque by time for forgetting; both must change
 * together.
 */
#include "service/recent_events.h"

namespace yx::service {

void RecentEvents::Forget(Clock::time_point now) {
  while (!order_.empty() && (order_.front().first + window_ <= now || order_.size() > capacity_)) {
    keys_.erase(order_.front().second);
    order_.pop_front();
  }
}

bool RecentEvents::FirstSighting(const std::string& key, Clock::time_point now) {
  Forget(now);
  // A repeat keeps the first time, so it does not lengthen the window.
  if (!keys_.insert(key).second) return false;
  order_.emplace_back(now, key);
  Forget(now);
  return true;
}

}  // namespace yx::service
