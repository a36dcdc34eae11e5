/*
 * Accepts TCP connections and gives each one a session, plain or TLS, that shares the one Console.
 * Open prepares the acceptor and, when a certificate is named, the TLS layer; it has to succeed
 * before Run. Run queues the first accept, and each finished accept queues the next, so one is
 * pending at a time. Stop ends that chain and lets Run return.
 */
#include "web/web_server.h"

#include <boost/asio/io_context.hpp>
#include <thread>
#include <vector>

#include "web/http_session.h"
#include "web/tls_layer.h"

namespace yx::web {

http::response<http::string_body> Answer(Console& console,
                                         const http::request<http::string_body>& request) {
  HttpRequest asked{std::string(request.method_string()), std::string(request.target()),
                    std::string(request[http::field::cookie]), request.body()};
  HttpResponse answer = console.Handle(asked);
  http::response<http::string_body> response{static_cast<http::status>(answer.status),
                                             request.version()};
  response.set(http::field::server, "yunxiu-admin");
  response.set(http::field::content_type, answer.contentType);
  // insert keeps fields of the same name side by side where set would replace them, so an answer
  // may carry several Set-Cookie lines.
  for (const auto& [name, value] : answer.headers) response.insert(name, value);
  response.body() = std::move(answer.body);
  // Derives Content-Length from the body, so it has to follow the body's assignment.
  response.prepare_payload();
  return response;
}

struct WebServer::Impl {
  explicit Impl(Console& owner) : console(owner), acceptor(io) {}

  void Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      // Closing the acceptor completes the pending accept with operation_aborted; returning here
      // ends the chain. Other errors cost one connection and accepting goes on.
      if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!error) {
        if (tls) {
          StartTlsSession(*tls, std::move(socket), console);
        } else {
          std::make_shared<HttpSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)),
                                                           console)
              ->Start();
        }
      }
      Accept();
    });
  }

  Console& console;
  // Declared before the acceptor, which is built on it and must be destroyed first.
  asio::io_context io;
  tcp::acceptor acceptor;
  std::unique_ptr<TlsLayer> tls;
};

bool HttpsAvailable() { return TlsLayer::Available(); }

WebServer::WebServer(Console& console) : impl_(std::make_unique<Impl>(console)) {}

WebServer::~WebServer() = default;

bool WebServer::Open(const ListenOptions& options, std::string& error) {
  if (!options.certificate.empty()) {
    impl_->tls = TlsLayer::Load(options.certificate, options.privateKey, error);
    if (!impl_->tls) return false;
  }
  beast::error_code code;
  const asio::ip::address address = asio::ip::make_address(options.host, code);
  if (code) {
    error = "“" + options.host + "”不是一个 IP 地址";
    return false;
  }
  const tcp::endpoint endpoint(address, options.port);
  // Each step runs only if the ones before it succeeded, so `code` keeps the first failure. The
  // address reuse option has to be set before bind to have effect.
  impl_->acceptor.open(endpoint.protocol(), code);
  if (!code) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), code);
  if (!code) impl_->acceptor.bind(endpoint, code);
  if (!code) impl_->acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "不能在 " + options.host + ":" + std::to_string(options.port) + " 上监听：" +
            code.message();
    return false;
  }
  return true;
}

// Asks the socket itself, so after opening with port 0 this is the port the system picked.
uint16_t WebServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void WebServer::Run(int threads) {
  impl_->Accept();
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread serves too: 4 gives three pool threads plus the
  // caller, and 0 or 1 the caller alone.
  for (int i = 1; i < threads; ++i) pool.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (std::thread& thread : pool) thread.join();
}

void WebServer::Stop() {
  // Posted, so the closing happens on a thread inside Run; called before Run, it waits in the
  // queue until Run starts.
  asio::post(impl_->io, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->io.stop();
  });
}

}  // namespace yx::web
