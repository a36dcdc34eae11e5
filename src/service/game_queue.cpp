/*
 * Runs posted work on one thread in posting order; callers and the loop share the queue, its byte
 * count and two flags under mutex_. Full() latches full_ at either bound and the loop clears it
 * only at half of both, so the reader does not stop and start around the limit.
 */
#include "service/game_queue.h"

#include "platform/platform.h"

namespace yx::service {

// thread_ is declared last, so the mutex, queue and flags exist before Loop touches them.
GameQueue::GameQueue(std::function<void()> onRoom)
    : onRoom_(std::move(onRoom)), thread_([this] { Loop(); }) {}

GameQueue::~GameQueue() { Finish(); }

void GameQueue::Post(std::function<void()> work, size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return;
    work_.emplace_back(std::move(work), bytes);
    bytes_ += bytes;
  }
  wake_.notify_one();
}

bool GameQueue::Full() {
  std::lock_guard lock(mutex_);
  if (work_.size() >= kGameQueueBound || bytes_ >= kGameQueueBytes) full_ = true;
  return full_;
}

void GameQueue::Finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void GameQueue::Loop() {
  platform::NameThisThread("yx-game");
  for (;;) {
    std::function<void()> work;
    bool room = false;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !work_.empty(); });
      // finishing_ alone does not end the loop: what was posted before it still runs.
      if (work_.empty()) return;
      work = std::move(work_.front().first);
      bytes_ -= work_.front().second;
      work_.pop_front();
      if (full_ && work_.size() <= kGameQueueBound / 2 && bytes_ <= kGameQueueBytes / 2) {
        full_ = false;
        room = true;
      }
    }
    // Called without the lock, so onRoom may itself call Full() or Post().
    if (room && onRoom_) onRoom_();
    work();
  }
}

}  // namespace yx::service
