// The HTTP(S) server the platform's callbacks arrive at. Each connection is read one request at
// a time (kept alive while the client wants it), every request handed to the door's handler on
// the network thread, its answer written back. Limits are named: a body over kBodyLimit gets 413
// and the connection is closed; a client that does not finish a request within kReadTimeout is
// closed, so a slow client holds nothing for long; when the process runs out of descriptors,
// accepting pauses a moment instead of failing again at once. TLS (--cert/--key) through
// OpenSSL on Linux; the Windows program serves plain HTTP behind a proxy. Everything runs on
// the io_context's thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace yx::qqbot {

namespace asio = boost::asio;

inline constexpr size_t kBodyLimit = 1024 * 1024;
inline constexpr std::chrono::seconds kReadTimeout{30};

struct WebhookRequest {
  std::string method;
  std::string path;       // the target without its query
  std::string timestamp;  // X-Signature-Timestamp
  std::string signature;  // X-Signature-Ed25519
  std::string body;
};

struct WebhookAnswer {
  int status = 200;
  std::string body;  // JSON, or empty
};

class WebhookServer {
 public:
  using Handle = std::function<WebhookAnswer(const WebhookRequest&)>;
  // Called for each refused connection or request (too large, not HTTP), for the log.
  using Refused = std::function<void(const std::string& why)>;
  WebhookServer(asio::io_context& io, Handle handle, Refused refused);
  ~WebhookServer();

  // Serves HTTPS with the certificate chain and key of these PEM files; false with the reason
  // (always on Windows).
  bool UseTls(const std::string& certFile, const std::string& keyFile, std::string& error);
  // Binds and listens; false with the reason.
  bool Open(const std::string& host, uint16_t port, std::string& error);
  uint16_t port() const { return port_; }
  void Start();
  // Stops accepting; requests already being read are answered, then their connections closed.
  void Stop();

  struct Shared;
  // The TLS half: starts a session on an accepted connection.
  class TlsSessions {
   public:
    virtual ~TlsSessions() = default;
    virtual void Begin(asio::ip::tcp::socket socket, std::shared_ptr<Shared> shared) = 0;
  };

 private:
  void Accept();

  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer pause_;  // accepting again after the process ran out of descriptors
  std::shared_ptr<Shared> shared_;
  uint16_t port_ = 0;
};

}  // namespace yx::qqbot
