/*
 * Signs each body with the bot's key and posts it over a socket that the constructor connects and
 * every later call reuses. Post blocks until the answer has been read, so requests and answers
 * alternate on the connection. A failed write or read gives 0 in place of a status.
 */
#include "qqbot/callback_poster.h"

#include <boost/beast/http.hpp>
#include <chrono>

namespace yx::qqbot::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

CallbackPoster::CallbackPoster(uint16_t port, const std::string& secret)
    : socket_(io_), key_(BotKey::FromSecret(secret)) {
  // This overload throws when the connection fails, so the server must already be listening.
  socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  socket_.set_option(tcp::no_delay(true));
}

int CallbackPoster::Post(const std::string& body) {
  const std::string timestamp =
      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count());
  http::request<http::string_body> request{http::verb::post, "/", 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  request.set("X-Signature-Timestamp", timestamp);
  request.set("X-Signature-Ed25519", key_->SignHex(timestamp + body));
  request.body() = body;
  // Derives Content-Length from the body, so it has to follow the body's assignment.
  request.prepare_payload();
  beast::error_code error;
  http::write(socket_, request, error);
  if (error) return 0;
  http::response<http::string_body> response;
  // The buffer is a member because a read may take in bytes beyond this response, which the next
  // read needs.
  http::read(socket_, buffer_, response, error);
  return error ? 0 : static_cast<int>(response.result_int());
}

}  // namespace yx::qqbot::test
