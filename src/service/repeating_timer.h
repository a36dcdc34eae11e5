// Work done every few seconds on a service's network thread while it runs: the log's counts of
// repeated lines, a look at the settings files. Stop() ends it; so does the io_context's end.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>

namespace yx::service {

class RepeatingTimer {
 public:
  RepeatingTimer(boost::asio::io_context& io, std::chrono::milliseconds every,
                 std::function<void()> work)
      : timer_(io), every_(every), work_(std::move(work)) {}

  void Start();
  void Stop();

 private:
  void Arm();

  boost::asio::steady_timer timer_;
  std::chrono::milliseconds every_;
  std::function<void()> work_;
  bool stopped_ = false;
};

}  // namespace yx::service
