/*
 * Each wait's handler runs the work and then arms the next wait, so runs never overlap.
 */
#include "service/repeating_timer.h"

namespace yx::service {

void RepeatingTimer::Start() {
  stopped_ = false;
  Arm();
}

void RepeatingTimer::Stop() {
  stopped_ = true;
  timer_.cancel();
}

void RepeatingTimer::Arm() {
  timer_.expires_after(every_);
  timer_.async_wait([this](const boost::system::error_code& error) {
    // The flag catches a Stop() after expiry, when cancel() gives no error.
    if (error || stopped_) return;
    work_();
    Arm();
  });
}

}  // namespace yx::service
