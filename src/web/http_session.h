// One browser's connection: HTTP/1.1 requests read one after another (keep-alive), each handed
// to the console and answered, over a plain TCP stream or a TLS one. Requests are limited
// (64 KiB, 30 s to arrive); a connection idle for that long is closed.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>

#include "web/console.h"

namespace yx::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

inline constexpr std::chrono::seconds kRequestTimeout{30};
inline constexpr size_t kRequestLimit = 64 << 10;

// The console's answer as Beast's response, headers included.
http::response<http::string_body> Answer(Console& console,
                                         const http::request<http::string_body>& request);

// Reads, answers and reads again until the browser closes or a request is malformed. `Stream`
// is beast::tcp_stream or an ssl_stream over one, after its handshake.
template <typename Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Stream stream, Console& console) : stream_(std::move(stream)), console_(console) {}

  void Start() { Read(); }
  // For a TLS stream: `handshake(stream, done)` shakes hands first and calls done(error).
  template <typename Handshake>
  void StartAfter(Handshake handshake) {
    Lowest().expires_after(kRequestTimeout);
    handshake(stream_, [self = this->shared_from_this()](beast::error_code error) {
      if (!error) self->Read();
    });
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void Read() {
    parser_.emplace();
    parser_->body_limit(kRequestLimit);
    parser_->header_limit(kRequestLimit);
    Lowest().expires_after(kRequestTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, size_t) {
                       if (!error) self->Respond();
                     });
  }

  void Respond() {
    auto response =
        std::make_shared<http::response<http::string_body>>(Answer(console_, parser_->get()));
    response->keep_alive(parser_->get().keep_alive());
    Lowest().expires_after(kRequestTimeout);
    http::async_write(stream_, *response,
                      [self = this->shared_from_this(), response](beast::error_code error, size_t) {
                        if (!error && response->keep_alive()) self->Read();
                      });
  }

  Stream stream_;
  Console& console_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace yx::web
