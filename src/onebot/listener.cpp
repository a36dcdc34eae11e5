/*
 * Accepts TCP connections one at a time and hands each to an Upgrade, which reads the request's
 * header, checks it and either passes the finished WebSocket to Service::Adopt or sends an HTTP
 * refusal. An Upgrade is owned by the handlers of its pending operation, so it dies when it starts
 * no further one, and its destructor reports back through UpgradeEnded. That count bounds the
 * accepting: Accept stops at the limit and UpgradeEnded starts it again. Open must come before
 * Start, and after Stop the closed acceptor turns a later Accept into a no-op.
 */
#include "onebot/listener.h"

#include <algorithm>
#include <array>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <limits>

#include "onebot/access_token.h"
#include "onebot/incoming_frame.h"
#include "onebot/service.h"
#include "platform/platform.h"
#include "service/listening_socket.h"

namespace yx::onebot {
namespace {

namespace http = beast::http;

constexpr std::array<std::string_view, 6> kPaths = {
    "/onebot/v11/ws", "/onebot/v11/ws/", "/ws", "/ws/", "/", ""};
constexpr size_t kHeaderLimit = 16 * 1024;
constexpr std::string_view kWebSocketOnly =
    "This service speaks OneBot v11 over WebSocket only: set the implementation to reverse "
    "WebSocket (not HTTP or HTTP POST) with this address.";

// Copies nothing, so the result is valid only while the request it came from lives.
std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// One request, from the accepted socket to the upgrade or its refusal.
class Upgrade : public std::enable_shared_from_this<Upgrade> {
 public:
  Upgrade(tcp::socket socket, Service& service, std::shared_ptr<Listener> listener)
      : stream_(std::move(socket)), service_(service), listener_(std::move(listener)) {
    beast::error_code ignored;
    // The error_code overload keeps a peer that has already gone from throwing; the endpoint is
    // then the default one, with port 0.
    const tcp::endpoint peer = stream_.socket().remote_endpoint(ignored);
    address_ = peer.address().to_string();
    peer_ = address_ + ":" + std::to_string(peer.port());
    parser_.header_limit(kHeaderLimit);
    // Only the header is read: a body (a POST's) is never taken, whatever it says it holds.
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());
  }
  // Reached after an upgrade, a refusal and a failed read alike, and gives back the place that
  // Accept counted.
  ~Upgrade() { listener_->UpgradeEnded(); }

  // Needs an object already owned by a shared_ptr, so it cannot be called from the constructor.
  // The deadline set here is not renewed for a refused request: it covers the header, the answer
  // and Drain together.
  void Run() {
    stream_.expires_after(kHandshakeTimeout);
    http::async_read_header(
        stream_, buffer_, parser_,
        [self = shared_from_this()](beast::error_code error, size_t) { self->OnRequest(error); });
  }

 private:
  // The first check that fails decides the status, so their order matters: a POST without a token
  // gets 405, not 401, and the bot's headers are looked at only once the token has passed.
  void OnRequest(beast::error_code error) {
    if (error == http::error::header_limit) {
      return Refuse(http::status::request_header_fields_too_large,
                    "the request's header is over " + std::to_string(kHeaderLimit / 1024) +
                        " KiB. " + std::string(kWebSocketOnly));
    }
    if (error) {
      // The first text leaves out the port, which changes from one connection to the next, so that
      // failures from one host share it. Returning without a new operation then drops the last
      // owner, which closes the socket.
      service_.log().Repeated(
          "connections from " + address_ + " that sent no valid request",
          "connection from " + peer_ + " sent no valid request: " + service::ErrorText(error));
      return;
    }
    const http::request<http::empty_body>& request = parser_.get();
    const std::string target(request.target());
    path_ = std::string(TargetPath(target));
    if (request.method() != http::verb::get) {
      return Refuse(
          http::status::method_not_allowed,
          std::string(request.method_string()) + " is not served. " + std::string(kWebSocketOnly));
    }
    if (!websocket::is_upgrade(request)) {
      return Refuse(http::status::bad_request, "expected a WebSocket upgrade");
    }
    if (std::find(kPaths.begin(), kPaths.end(), path_) == kPaths.end()) {
      return Refuse(http::status::not_found,
                    "no OneBot endpoint here; use /onebot/v11/ws, /ws or /");
    }
    // Takes the whole target and not path_, so that CheckAccess sees the query as well as the
    // Authorization header.
    switch (
        CheckAccess(service_.options().token, View(request[http::field::authorization]), target)) {
      case Access::kAllowed:
        break;
      case Access::kMissing:
        return Refuse(http::status::unauthorized, "no access token given");
      case Access::kWrong:
        return Refuse(http::status::forbidden, "wrong access token");
    }
    const std::string_view role = View(request["X-Client-Role"]);
    // An absent header reads as empty and passes; case is ignored, so "universal" passes too.
    if (!role.empty() && !beast::iequals({role.data(), role.size()}, "Universal")) {
      return Refuse(http::status::bad_request,
                    "X-Client-Role " + std::string(role) +
                        ": only Universal connections (events and API on one socket) are served");
    }
    const std::string_view self = View(request["X-Self-ID"]);
    botId_ = DecimalId(self);
    // DecimalId gives an empty text for a missing header and for a bad one, and only the header's
    // own text tells them apart: without the header the connection goes on with an empty botId_,
    // while "abc" is refused.
    if (!self.empty() && botId_.empty()) {
      return Refuse(http::status::bad_request, "X-Self-ID is not a number");
    }
    // Stopping the listener ends the accepting but not the requests already being read; those are
    // turned away here.
    if (service_.stopping()) return Refuse(http::status::service_unavailable, "shutting down");

    // A deadline left on the TCP stream would later cut the open WebSocket, which has timeout
    // settings of its own. After the move stream_ holds no usable socket, so Refuse must not be
    // called from here on.
    stream_.expires_never();
    ws_ = std::make_unique<WebSocket>(std::move(stream_));
    PrepareWebSocket(*ws_, beast::role_type::server);
    ws_->async_accept(
        request, [self = shared_from_this()](beast::error_code error) { self->OnAccepted(error); });
  }

  void OnAccepted(beast::error_code error) {
    if (error) {
      service_.log().Repeated(
          "connections from " + address_ + " that failed their handshake",
          "connection from " + peer_ + " failed its handshake: " + service::ErrorText(error));
      return;
    }
    std::string name = "reverse " + peer_ + (botId_.empty() ? "" : " bot " + botId_);
    service_.log().Line(name + ": connected on " + (path_.empty() ? "/" : path_));
    // The socket now belongs to the service, and this object ends with its handler.
    service_.Adopt(std::move(ws_), std::move(name), botId_, nullptr);
  }

  void Refuse(http::status status, const std::string& why) {
    const std::string code = std::to_string(static_cast<int>(status));
    service_.log().Repeated("refused connections from " + address_ + " (" + code + ")",
                            "refused a connection from " + peer_ + " to " +
                                (path_.empty() ? "/" : path_) + ": " + why + " (" + code + ")");
    // Kept in a member because async_write only refers to the response, which must live until the
    // write completes.
    response_ = std::make_unique<http::response<http::string_body>>(status, 11);
    response_->set(http::field::content_type, "text/plain; charset=utf-8");
    if (status == http::status::method_not_allowed) response_->set(http::field::allow, "GET");
    response_->keep_alive(false);
    response_->body() = why + "\n";
    // Sets Content-Length from the body, so the body has to be in place first.
    response_->prepare_payload();
    http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code, size_t) {
      beast::error_code ignored;
      // Closes only the sending side: the client sees where the answer ends, and Drain can still
      // read.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->Drain();
    });
  }

  // What the client still sends (a body, the rest of a long header) is read and dropped until
  // it closes or the deadline passes: a socket closed with unread bytes would be reset, and
  // the reset can destroy the answer before the client reads it.
  void Drain() {
    stream_.async_read_some(asio::buffer(drain_),
                            [self = shared_from_this()](beast::error_code error, size_t) {
                              if (!error) self->Drain();
                            });
  }

  beast::tcp_stream stream_;
  Service& service_;
  std::shared_ptr<Listener> listener_;
  std::string address_;  // the peer's, without its port
  std::string peer_;
  std::string path_;
  std::string botId_;
  beast::flat_buffer buffer_;
  http::request_parser<http::empty_body> parser_;
  std::unique_ptr<http::response<http::string_body>> response_;
  // Null until the checks have passed; OnAccepted moves it out on success.
  std::unique_ptr<WebSocket> ws_;
  std::array<char, 4096> drain_;
};

}  // namespace

Listener::Listener(asio::io_context& io, Service& service)
    : io_(io), service_(service), acceptor_(io), pause_(io) {}

bool Listener::Open(const std::string& host, uint16_t port, std::string& error) {
  // A quarter of the descriptors, kept between 8 and kUpgradeLimit: 400 give 100, 4096 give 256
  // and 20 give 8. When the call returns 0, the default limit stays.
  if (const uint64_t descriptors = platform::RaiseDescriptorLimit(); descriptors > 0) {
    upgradeLimit_ = static_cast<size_t>(std::clamp<uint64_t>(descriptors / 4, 8, kUpgradeLimit));
  }
  return service::OpenListening(acceptor_, host, port, error);
}

void Listener::Start() { Accept(); }

// Closing aborts the accept in flight, and cancelling the timer ends a pause without accepting
// again. Requests already handed to an Upgrade run on.
void Listener::Stop() {
  beast::error_code ignored;
  acceptor_.close(ignored);
  pause_.cancel();
}

uint16_t Listener::port() const {
  beast::error_code ignored;
  return acceptor_.local_endpoint(ignored).port();
}

// Keeps at most one accept in flight; a call while one is pending, or at the limit, does nothing.
void Listener::Accept() {
  if (accepting_ || !acceptor_.is_open()) return;
  if (upgrades_ >= upgradeLimit_) return;  // UpgradeEnded accepts again
  accepting_ = true;
  acceptor_.async_accept(io_, [self = shared_from_this()](beast::error_code error,
                                                          tcp::socket socket) {
    self->accepting_ = false;
    // An accept can have succeeded just before Stop closed the acceptor; its socket is then
    // dropped with the handler.
    if (error == asio::error::operation_aborted || !self->acceptor_.is_open()) return;
    if (!error) {
      // Counted before the Upgrade exists, because its destructor counts down.
      ++self->upgrades_;
      std::make_shared<Upgrade>(std::move(socket), self->service_, self)->Run();
      self->Accept();
      return;
    }
    if (service::OutOfDescriptors(error)) {
      // Accepting again at once would fail again at once: wait for descriptors to free.
      self->service_.log().Repeated("accepting connections failed for want of descriptors",
                                    "accepting a connection failed: " + service::ErrorText(error) +
                                        "; accepting again in " +
                                        std::to_string(service::kAcceptPause.count()) +
                                        " ms (raise LimitNOFILE or ulimit -n)");
      self->pause_.expires_after(service::kAcceptPause);
      self->pause_.async_wait([self](beast::error_code error) {
        if (!error) self->Accept();
      });
      return;
    }
    self->service_.log().Repeated("accepting connections failed",
                                  "accepting a connection failed: " + service::ErrorText(error));
    self->Accept();
  });
}

void Listener::UpgradeEnded() {
  --upgrades_;
  // Only the step down from the full limit has to accept again, since below it an accept is
  // already pending or paused. With a limit of 256, going from 256 to 255 calls Accept and from
  // 255 to 254 does not.
  if (upgrades_ + 1 == upgradeLimit_) Accept();
}

}  // namespace yx::onebot
