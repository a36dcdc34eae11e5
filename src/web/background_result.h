// A piece of work the console does in the background and whose result it keeps: the world's
// figures from a snapshot, the folder check, the backups' hashes. Pages show the latest result
// with the time it was made and never wait for the work; asking for a result older than its
// freshness starts the next run. One thread per job, which runs one run at a time.
// Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace yx::web {

template <typename T>
class BackgroundResult {
 public:
  struct Latest {
    std::shared_ptr<const T> value;  // null until the first run has ended
    platform::LocalDateTime madeAt;  // when that run ended
    double seconds = 0;              // how long it took
    bool running = false;
  };

  BackgroundResult(std::function<T()> work, std::chrono::seconds freshFor)
      : work_(std::move(work)), freshFor_(freshFor), thread_([this] { Loop(); }) {}
  ~BackgroundResult() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  BackgroundResult(const BackgroundResult&) = delete;
  BackgroundResult& operator=(const BackgroundResult&) = delete;

  // The latest result; starts a run when it is older than its freshness (or there is none).
  Latest Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!latest_.value || Clock::now() - endedAt_ > freshFor_) Ask();
    return latest_;
  }
  // Starts a run now (after a change the result should show), unless one is waiting to start.
  void Refresh() {
    std::lock_guard<std::mutex> lock(mutex_);
    Ask();
  }
  // Blocks until a run that began after this call has ended (tests, the benchmark).
  void WaitForFresh() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t after = started_;
    Ask();
    done_.wait(lock, [&] { return ended_ > after || stopping_; });
  }

 private:
  using Clock = std::chrono::steady_clock;
  void Ask() {
    asked_ = true;
    wake_.notify_all();
  }
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return asked_ || stopping_; });
      if (stopping_) return;
      asked_ = false;
      ++started_;
      latest_.running = true;
      lock.unlock();
      const auto begin = Clock::now();
      auto value = std::make_shared<const T>(work_());
      const auto end = Clock::now();
      lock.lock();
      latest_ = {std::move(value), platform::LocalNow(),
                 std::chrono::duration<double>(end - begin).count(), false};
      endedAt_ = end;
      ++ended_;
      done_.notify_all();
    }
  }

  const std::function<T()> work_;
  const std::chrono::seconds freshFor_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool asked_ = false, stopping_ = false;
  uint64_t started_ = 0, ended_ = 0;
  Latest latest_;
  Clock::time_point endedAt_{};
  std::thread thread_;  // last: starts once everything above is made
};

}  // namespace yx::web
