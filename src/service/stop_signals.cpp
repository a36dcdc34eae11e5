#include "service/stop_signals.h"

#include <csignal>
#include <string>

namespace yx::service {

void StopSignals::Watch(ServiceLog& log, std::function<void()> stop) {
  signals_.add(SIGINT);
  signals_.add(SIGTERM);
  signals_.async_wait(
      [&log, stop = std::move(stop)](const boost::system::error_code& error, int signal) {
        if (error) return;
        log.Line(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        stop();
      });
}

}  // namespace yx::service
