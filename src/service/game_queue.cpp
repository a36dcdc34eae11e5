#include "service/game_queue.h"

#include "platform/platform.h"

namespace yx::service {

GameQueue::GameQueue() : thread_([this] { Loop(); }) {}

GameQueue::~GameQueue() { Finish(); }

void GameQueue::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return;
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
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
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return finishing_ || !work_.empty(); });
      if (work_.empty()) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    work();
  }
}

}  // namespace yx::service
