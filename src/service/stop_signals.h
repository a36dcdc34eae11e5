// How a service is asked to stop: SIGINT (Ctrl+C) and SIGTERM on its network thread, and on
// Windows a closed console window or a log-off (platform::OnConsoleStop), which must not end
// the process before the data folder is closed.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <functional>

#include "service/service_log.h"

namespace yx::service {

class StopSignals {
 public:
  explicit StopSignals(boost::asio::io_context& io) : signals_(io) {}

  // Calls `stop` on the io_context's thread at the first signal, after logging which it was.
  void Watch(ServiceLog& log, std::function<void()> stop);
  void Cancel() { signals_.cancel(); }

 private:
  boost::asio::signal_set signals_;
};

}  // namespace yx::service
