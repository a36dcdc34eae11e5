// One connection of the webhook server (qqbot/webhook_server.h), over a plain or a TLS stream:
// reads a request, hands it to the handler, writes the answer, and reads the next while the
// client keeps the connection. Internal to the server and its TLS half; network thread only.
#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <string>

#include "qqbot/webhook_server.h"
#include "service/error_text.h"

namespace yx::qqbot {

namespace beast = boost::beast;
namespace http = beast::http;

// What the server and its sessions have in common, held by shared_ptr so that a session can finish
// its answer after the server is gone. A null `tls` means plain HTTP.
struct WebhookServer::Shared {
  WebhookServer::Handle handle;
  WebhookServer::Refused refused;
  std::unique_ptr<TlsSessions> tls;
  bool stopping = false;
};

// Larger headers fail the read with an error that OnRead logs as not HTTP; the connection is
// closed without an answer, unlike a body that is too large.
inline constexpr size_t kHeaderLimit = 16 * 1024;

// Runs in a circle: Read, OnRead, Answer, then Read again or Close. The handler of each pending
// operation holds a shared pointer to the session, which therefore lives until no operation is
// left. It must be created through make_shared, or shared_from_this throws.
template <typename Stream>
class WebhookSession : public std::enable_shared_from_this<WebhookSession<Stream>> {
 public:
  WebhookSession(Stream stream, std::shared_ptr<WebhookServer::Shared> shared)
      : stream_(std::move(stream)), shared_(std::move(shared)) {}

  Stream& stream() { return stream_; }

  void Read() {
    // A parser serves one message only, so each request gets a new one. buffer_ stays, because it
    // may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    // One deadline for the whole request; on a kept connection it also covers the idle wait before
    // the next request begins.
    Lowest().expires_after(kReadTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, size_t) {
                       self->OnRead(error);
                     });
  }

 private:
  using Request = http::request<http::string_body>;

  // The deadline belongs to the tcp_stream, which under TLS lies beneath the stream that is read
  // and written.
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  static std::string Header(const Request& request, const char* name) {
    const auto found = request.find(name);
    return found == request.end() ? std::string() : std::string(found->value());
  }

  void OnRead(beast::error_code error) {
    if (error == http::error::body_limit) {
      shared_->refused("a request with a body over " + std::to_string(kBodyLimit) + " bytes");
      // The rest of the body is still unread, so the next request could not be found on this
      // connection; hence no keep-alive.
      Answer({413, R"({"message":"body too large"})"}, /*keepAlive=*/false);
      return;
    }
    if (error) {
      // These are the ordinary ends of a connection, such as the client leaving or falling silent,
      // and are not worth a log line.
      if (error != http::error::end_of_stream && error != beast::error::timeout &&
          error != boost::asio::error::eof && error != boost::asio::error::connection_reset &&
          error != boost::asio::error::operation_aborted) {
        shared_->refused("a request that is not HTTP (" + service::ErrorText(error) + ")");
      }
      Close();
      return;
    }
    const Request& request = parser_->get();
    WebhookRequest incoming;
    incoming.method = std::string(request.method_string());
    const std::string target(request.target());
    // "/a?b=1" gives "/a"; without a question mark find returns npos and substr keeps the whole
    // target.
    incoming.path = target.substr(0, target.find('?'));
    incoming.timestamp = Header(request, "X-Signature-Timestamp");
    incoming.signature = Header(request, "X-Signature-Ed25519");
    incoming.body = request.body();
    Answer(shared_->handle(incoming), request.keep_alive() && !shared_->stopping);
  }

  void Answer(const WebhookAnswer& answer, bool keepAlive) {
    // async_write keeps only a reference to the response, so the completion handler shares its
    // ownership until the write is over.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), 11);
    response->set(http::field::server, "yunxiu-qqbot");
    if (!answer.body.empty()) response->set(http::field::content_type, "application/json");
    response->body() = answer.body;
    response->keep_alive(keepAlive);
    // Sets Content-Length from the body, so it must follow the body's assignment.
    response->prepare_payload();
    Lowest().expires_after(kReadTimeout);
    http::async_write(
        stream_, *response,
        [self = this->shared_from_this(), response, keepAlive](beast::error_code error, size_t) {
          // The flag is tested again because Stop may have run while the answer was being written.
          if (!error && keepAlive && !self->shared_->stopping) {
            self->Read();
          } else {
            self->Close();
          }
        });
  }

  void Close() {
    beast::error_code ignored;
    Lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    Lowest().close();
  }

  Stream stream_;
  std::shared_ptr<WebhookServer::Shared> shared_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace yx::qqbot
