// Forward WebSocket: the service connects to an implementation's WebSocket server, sending
// the access token as "Authorization: Bearer", and after a failed attempt or a drop tries
// again after a pause that starts at 1 s and doubles up to 30 s, with jitter so that several
// services do not knock in step; a connection that lasted kSteadyConnection starts the pauses
// over, one that ended sooner (an implementation that accepts and hangs up) counts as a failed
// attempt. One log line per attempt that fails; a declined handshake names its HTTP status.
// The bot's id comes from the events' self_id.
//
// On the service's network thread.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <random>

#include "onebot/service_options.h"
#include "onebot/websocket.h"

namespace yx::onebot {

class Service;

inline constexpr std::chrono::milliseconds kFirstRetry{1'000};
inline constexpr std::chrono::milliseconds kLongestRetry{30'000};
inline constexpr std::chrono::seconds kSteadyConnection{10};

// The pause before the next attempt after `failures` failed ones in a row (0 after a drop);
// `jitter` in [0, 1) spreads it over 80 % to 120 % of the nominal pause, never above the longest.
std::chrono::milliseconds RetryPause(int failures, double jitter);

class Connector : public std::enable_shared_from_this<Connector> {
 public:
  Connector(asio::io_context& io, ForwardTarget target, Service& service);

  void Start();
  // No further attempts; an attempt under way is abandoned.
  void Stop();

 private:
  void Attempt();
  void Failed(const std::string& why);
  void Retry(std::chrono::milliseconds pause);
  void Ended(std::chrono::steady_clock::time_point connectedAt);
  double Jitter();

  asio::io_context& io_;
  ForwardTarget target_;
  Service& service_;
  tcp::resolver resolver_;
  asio::steady_timer timer_;
  std::unique_ptr<WebSocket> ws_;  // the attempt under way
  websocket::response_type response_;
  int failures_ = 0;
  bool stopped_ = false;
  std::minstd_rand random_;
};

}  // namespace yx::onebot
