/*
 * Accepts connections one after another and starts a session on each, plain or through the TLS
 * half. The handler and the stop flag live in Shared, which the sessions hold too, so they outlast
 * the server object. Open must succeed before Start, and Stop ends the chain of accepts.
 */
#include "qqbot/webhook_server.h"

#include "qqbot/webhook_session.h"
#include "service/error_text.h"
#include "service/listening_socket.h"

namespace yx::qqbot {

using tcp = asio::ip::tcp;

WebhookServer::WebhookServer(asio::io_context& io, Handle handle, Refused refused)
    : acceptor_(io), pause_(io), shared_(std::make_shared<Shared>()) {
  shared_->handle = std::move(handle);
  shared_->refused = std::move(refused);
}

WebhookServer::~WebhookServer() { shared_->stopping = true; }

bool WebhookServer::Open(const std::string& host, uint16_t port, std::string& error) {
  if (!service::OpenListening(acceptor_, host, port, error)) return false;
  // Asked of the socket rather than copied from `port`, since port 0 lets the system choose one.
  port_ = acceptor_.local_endpoint().port();
  return true;
}

void WebhookServer::Start() { Accept(); }

void WebhookServer::Stop() {
  shared_->stopping = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  pause_.cancel();
}

void WebhookServer::Accept() {
  acceptor_.async_accept([this, shared = shared_](beast::error_code error, tcp::socket socket) {
    // The pending accept may complete after the server is destroyed. The flag is read through the
    // handler's own pointer before anything touches `this`.
    if (shared->stopping) return;
    if (service::OutOfDescriptors(error)) {
      // Accepting again at once would fail again at once: wait for descriptors to free.
      shared->refused("accepting a connection (" + service::ErrorText(error) +
                      "); raise LimitNOFILE or ulimit -n");
      pause_.expires_after(service::kAcceptPause);
      pause_.async_wait([this](beast::error_code paused) {
        if (!paused) Accept();
      });
      return;
    }
    if (!error) {
      if (shared->tls) {
        shared->tls->Begin(std::move(socket), shared);
      } else {
        std::make_shared<WebhookSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)),
                                                            shared)
            ->Read();
      }
    }
    // Also reached after other errors, such as a client that left before it was accepted: one lost
    // connection does not end the accepting.
    Accept();
  });
}

}  // namespace yx::qqbot
