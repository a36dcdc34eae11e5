#include "qqbot/webhook_server.h"

#include "qqbot/webhook_session.h"
#include "service/error_text.h"

namespace yx::qqbot {

using tcp = asio::ip::tcp;

WebhookServer::WebhookServer(asio::io_context& io, Handle handle, Refused refused)
    : acceptor_(io), shared_(std::make_shared<Shared>()) {
  shared_->handle = std::move(handle);
  shared_->refused = std::move(refused);
}

WebhookServer::~WebhookServer() { shared_->stopping = true; }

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
    error =
        "cannot listen on " + host + ":" + std::to_string(port) + ": " + service::ErrorText(code);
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
      if (shared->tls) {
        shared->tls->Begin(std::move(socket), shared);
      } else {
        std::make_shared<WebhookSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)),
                                                            shared)
            ->Read();
      }
    }
    Accept();
  });
}

}  // namespace yx::qqbot
