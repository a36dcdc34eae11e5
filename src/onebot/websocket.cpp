#include "onebot/websocket.h"

namespace yx::onebot {

void PrepareWebSocket(WebSocket& ws, beast::role_type role) {
  // A reply is one small frame that should leave at once, not wait for the last one's
  // acknowledgement.
  beast::error_code ignored;
  beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
  websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(role);
  timeout.handshake_timeout = kHandshakeTimeout;
  // Silence is the implementation's heartbeat to judge, not ours.
  timeout.idle_timeout = websocket::stream_base::none();
  timeout.keep_alive_pings = false;
  ws.set_option(timeout);
  ws.read_message_max(0);
  ws.auto_fragment(false);
}

}  // namespace yx::onebot
