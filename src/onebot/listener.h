// Reverse WebSocket: the service listens, and OneBot implementations connect to it. Each
// request is checked before the upgrade: a WebSocket upgrade to /onebot/v11/ws, /ws or / (the
// Universal connection: events and API calls on one socket), the access token (401 when
// missing, 403 when wrong), an X-Self-ID that is a number when given and an X-Client-Role of
// Universal when given. A refused request gets its HTTP status and one log line.
//
// Descriptors are bounded: at most kUpgradeLimit requests (and no more than a quarter of the
// process's descriptors) are read at once (the others wait in the system's backlog, holding
// none of ours), and when the system has no descriptor to
// give, accepting pauses for service::kAcceptPause instead of failing again at once.
//
// On the service's network thread.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "onebot/websocket.h"

namespace yx::onebot {

class Service;

inline constexpr size_t kUpgradeLimit = 256;

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(asio::io_context& io, Service& service);

  // Binds and listens; false with the reason in `error`.
  bool Open(const std::string& host, uint16_t port, std::string& error);
  void Start();
  void Stop();
  uint16_t port() const;
  // A request read has ended, upgraded or refused.
  void UpgradeEnded();

 private:
  void Accept();

  asio::io_context& io_;
  Service& service_;
  tcp::acceptor acceptor_;
  asio::steady_timer pause_;
  size_t upgrades_ = 0;
  size_t upgradeLimit_ = kUpgradeLimit;
  bool accepting_ = false;
};

}  // namespace yx::onebot
