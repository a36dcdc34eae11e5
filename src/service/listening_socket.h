// A service's listening socket, opened the same way by every door: "localhost" as 127.0.0.1,
// exclusive binding on Windows (where SO_REUSEADDR would let a second service take the port in
// use) and SO_REUSEADDR elsewhere (a restarted service binds at once, though connections of the
// last run linger); and which accept failures mean the process is out of descriptors, when
// accepting again at once would fail again at once.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <string>

namespace yx::service {

inline constexpr std::chrono::milliseconds kAcceptPause{500};

// Opens, binds and listens; false with the reason (in UTF-8) otherwise.
bool OpenListening(boost::asio::ip::tcp::acceptor& acceptor, const std::string& host, uint16_t port,
                   std::string& error);

bool OutOfDescriptors(const boost::system::error_code& error);

}  // namespace yx::service
