#include "qqbot/webhook_server.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

namespace yx::qqbot {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

struct WebhookServer::Shared {
  WebhookServer::Handle handle;
  WebhookServer::Refused refused;
  std::optional<ssl::context> tls;
  bool stopping = false;
};

namespace {

constexpr size_t kHeaderLimit = 16 * 1024;

std::string Header(const http::request<http::string_body>& request, const char* name) {
  const auto found = request.find(name);
  return found == request.end() ? std::string() : std::string(found->value());
}

template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(Stream stream, std::shared_ptr<WebhookServer::Shared> shared)
      : stream_(std::move(stream)), shared_(std::move(shared)) {}

  void Begin() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Read();
    } else {
      beast::get_lowest_layer(stream_).expires_after(kReadTimeout);
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error) self->Read();
                              });
    }
  }

 private:
  void Read() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    beast::get_lowest_layer(stream_).expires_after(kReadTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, size_t) {
                       self->OnRead(error);
                     });
  }

  void OnRead(beast::error_code error) {
    if (error == http::error::body_limit) {
      shared_->refused("a request with a body over " + std::to_string(kBodyLimit) + " bytes");
      Answer({413, R"({"message":"body too large"})"}, /*keepAlive=*/false);
      return;
    }
    if (error) {
      if (error != http::error::end_of_stream && error != beast::error::timeout &&
          error != asio::error::eof && error != asio::error::connection_reset &&
          error != asio::error::operation_aborted) {
        shared_->refused("a request that is not HTTP (" + error.message() + ")");
      }
      Close();
      return;
    }
    const http::request<http::string_body>& request = parser_->get();
    WebhookRequest incoming;
    incoming.method = std::string(request.method_string());
    const std::string target(request.target());
    incoming.path = target.substr(0, target.find('?'));
    incoming.timestamp = Header(request, "X-Signature-Timestamp");
    incoming.signature = Header(request, "X-Signature-Ed25519");
    incoming.body = request.body();
    Answer(shared_->handle(incoming), request.keep_alive() && !shared_->stopping);
  }

  void Answer(const WebhookAnswer& answer, bool keepAlive) {
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), 11);
    response->set(http::field::server, "yunxiu-qqbot");
    if (!answer.body.empty()) response->set(http::field::content_type, "application/json");
    response->body() = answer.body;
    response->keep_alive(keepAlive);
    response->prepare_payload();
    beast::get_lowest_layer(stream_).expires_after(kReadTimeout);
    http::async_write(
        stream_, *response,
        [self = this->shared_from_this(), response, keepAlive](beast::error_code error, size_t) {
          if (!error && keepAlive && !self->shared_->stopping) {
            self->Read();
          } else {
            self->Close();
          }
        });
  }

  void Close() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream_).close();
  }

  Stream stream_;
  std::shared_ptr<WebhookServer::Shared> shared_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

WebhookServer::WebhookServer(asio::io_context& io, Handle handle, Refused refused)
    : acceptor_(io), shared_(std::make_shared<Shared>()) {
  shared_->handle = std::move(handle);
  shared_->refused = std::move(refused);
}

WebhookServer::~WebhookServer() { shared_->stopping = true; }

bool WebhookServer::UseTls(const std::string& certFile, const std::string& keyFile,
                           std::string& error) {
  shared_->tls.emplace(ssl::context::tls_server);
  beast::error_code code;
  shared_->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                            ssl::context::no_tlsv1_1);
  shared_->tls->use_certificate_chain_file(certFile, code);
  if (code) {
    error = "cannot use the certificate " + certFile + ": " + code.message();
    return false;
  }
  shared_->tls->use_private_key_file(keyFile, ssl::context::pem, code);
  if (code) {
    error = "cannot use the key " + keyFile + ": " + code.message();
    return false;
  }
  return true;
}

bool WebhookServer::Open(const std::string& host, uint16_t port, std::string& error) {
  beast::error_code code;
  const asio::ip::address address =
      asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, code);
  if (code) {
    error = "cannot listen on " + host + ": not an IP address";
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  acceptor_.open(endpoint.protocol(), code);
  if (!code) acceptor_.set_option(asio::socket_base::reuse_address(true), code);
  if (!code) acceptor_.bind(endpoint, code);
  if (!code) acceptor_.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + code.message();
    return false;
  }
  port_ = acceptor_.local_endpoint().port();
  return true;
}

void WebhookServer::Start() { Accept(); }

void WebhookServer::Stop() {
  shared_->stopping = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
}

void WebhookServer::Accept() {
  acceptor_.async_accept([this, shared = shared_](beast::error_code error, tcp::socket socket) {
    if (shared->stopping) return;
    if (!error) {
      beast::tcp_stream stream(std::move(socket));
      if (shared->tls) {
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            beast::ssl_stream<beast::tcp_stream>(std::move(stream), *shared->tls), shared)
            ->Begin();
      } else {
        std::make_shared<Session<beast::tcp_stream>>(std::move(stream), shared)->Begin();
      }
    }
    Accept();
  });
}

}  // namespace yx::qqbot
