// The one thread that plays the game for a service: events are played one at a time, in the
// order they arrived, so the replies of every conversation are made (and queued on their
// connections) in order. The store would let only one command run at a time anyway.
//
// Bounded without dropping anything: past kGameQueueBound events (or kGameQueueBytes of their
// texts) waiting, Full() says so, and the network side stops reading until `onRoom` runs (on
// the game thread) once the queue is down to half.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace yx::service {

inline constexpr size_t kGameQueueBound = 256;
inline constexpr size_t kGameQueueBytes = 16 << 20;

class GameQueue {
 public:
  explicit GameQueue(std::function<void()> onRoom = {});
  ~GameQueue();  // Finish()

  // Thread-safe. `bytes` is what the work holds (an event's text). Work posted after Finish()
  // began is dropped.
  void Post(std::function<void()> work, size_t bytes = 0);
  // Thread-safe: whether the queue is past its bound, so that no more should be read.
  bool Full();
  // Plays everything posted so far, then ends the thread.
  void Finish();

 private:
  void Loop();

  std::function<void()> onRoom_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::function<void()>, size_t>> work_;
  size_t bytes_ = 0;
  bool full_ = false;  // said Full() since it last had room
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace yx::service
