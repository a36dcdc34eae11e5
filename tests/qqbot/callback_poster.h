// Posts webhook callbacks to yunxiu-qqbot as the platform does: the body signed with the bot's
// key over the current timestamp followed by the body, on one kept-alive loopback connection.
// For the parity test and the benchmark; not thread-safe (one poster per caller).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <memory>
#include <string>

#include "qqbot/bot_key.h"

namespace yx::qqbot::test {

class CallbackPoster {
 public:
  CallbackPoster(uint16_t port, const std::string& secret);
  // The HTTP status of the answer; 0 when none came.
  int Post(const std::string& body);

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
  std::unique_ptr<BotKey> key_;
};

}  // namespace yx::qqbot::test
