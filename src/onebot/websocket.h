// The WebSocket stream type of both modes (Boost.Beast over a TCP stream), and the settings
// that every connection gets before its handshake.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstddef>

#include "service/error_text.h"

namespace yx::onebot {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

using WebSocket = websocket::stream<beast::tcp_stream>;

// A frame (a whole message) larger than this is skipped; the connection stays.
inline constexpr size_t kFrameLimit = 1 << 20;
// The opening and the closing handshake must end within this.
inline constexpr std::chrono::seconds kHandshakeTimeout{10};

// Frames are read in pieces, so that one over the limit can be skipped instead of ending the
// connection as the library's own limit would. The socket must be connected.
void PrepareWebSocket(WebSocket& ws, beast::role_type role);

}  // namespace yx::onebot
