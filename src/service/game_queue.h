// The one thread that plays the game for a service: events are played one at a time, in the
// order they arrived, so the replies of every conversation are made (and queued on their
// connections) in order. The store would let only one command run at a time anyway.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace yx::service {

class GameQueue {
 public:
  GameQueue();
  ~GameQueue();  // Finish()

  // Thread-safe. Work posted after Finish() began is dropped.
  void Post(std::function<void()> work);
  // Plays everything posted so far, then ends the thread.
  void Finish();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace yx::service
