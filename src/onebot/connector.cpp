/*
 * Keeps one outgoing connection going by a loop of attempts. Attempt resolves, connects and shakes
 * hands in nested handlers, then gives the socket to the service; a step that goes wrong leads to
 * Failed, and the loss of an adopted connection to Ended. Both work out a pause from failures_ and
 * pass it to Retry, whose timer leads back to Attempt. stopped_ is tested in Attempt and again in
 * its handlers, because a handler may already be queued when Stop cancels its operation.
 */
#include "onebot/connector.h"

#include <algorithm>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include "onebot/service.h"

namespace yx::onebot {
namespace {

std::string Seconds(std::chrono::milliseconds pause) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", pause.count() / 1000.0);
  return seconds;
}

}  // namespace

std::chrono::milliseconds RetryPause(int failures, double jitter) {
  const int doublings = std::clamp(failures, 0, 5);  // 1, 2, 4, 8, 16, 32 → at most 30 s
  // With 3 failures the nominal pause is 8000 ms, which jitter 0 turns into 6400 and jitter 1 into
  // 9600. With 5 it is 32000, cut to 30000, and the spread is cut once more at the end, so those
  // pauses lie between 24000 and 30000.
  const double nominal = std::min<double>(kFirstRetry.count() * (1 << doublings),
                                          static_cast<double>(kLongestRetry.count()));
  const double spread = nominal * (0.8 + 0.4 * std::clamp(jitter, 0.0, 1.0));
  return std::chrono::milliseconds(
      static_cast<int64_t>(std::min(spread, static_cast<double>(kLongestRetry.count()))));
}

Connector::Connector(asio::io_context& io, ForwardTarget target, Service& service)
    : io_(io),
      target_(std::move(target)),
      service_(service),
      resolver_(io),
      timer_(io),
      random_(std::random_device{}()) {}

void Connector::Start() { Attempt(); }

void Connector::Stop() {
  stopped_ = true;
  timer_.cancel();
  resolver_.cancel();
  // ws_ is set only during an attempt. After the handshake it has been moved to the service, so
  // this does not close an adopted connection.
  if (ws_) {
    beast::error_code ignored;
    beast::get_lowest_layer(*ws_).socket().close(ignored);
  }
}

void Connector::Attempt() {
  if (stopped_) return;
  resolver_.async_resolve(
      target_.host, target_.port,
      [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
        if (self->stopped_) return;
        if (error)
          return self->Failed("cannot resolve " + self->target_.host + ": " +
                              service::ErrorText(error));
        self->ws_ = std::make_unique<WebSocket>(self->io_);
        beast::get_lowest_layer(*self->ws_).expires_after(kHandshakeTimeout);
        beast::get_lowest_layer(*self->ws_)
            .async_connect(found, [self](beast::error_code error, const tcp::endpoint&) {
              if (self->stopped_) return;
              if (error) return self->Failed(service::ErrorText(error));
              // The WebSocket stream has timeouts of its own, and Beast asks that the timer of the
              // TCP stream underneath be off before they are used.
              beast::get_lowest_layer(*self->ws_).expires_never();
              PrepareWebSocket(*self->ws_, beast::role_type::client);
              const std::string token = self->service_.options().token;
              self->ws_->set_option(
                  websocket::stream_base::decorator([token](websocket::request_type& request) {
                    request.set(beast::http::field::user_agent, "yunxiu-onebot");
                    if (!token.empty()) {
                      request.set(beast::http::field::authorization, "Bearer " + token);
                    }
                  }));
              // A member, as the handshake fills it after this function has returned. It is
              // cleared so that no status of an earlier attempt remains.
              self->response_ = {};
              self->ws_->async_handshake(
                  self->response_, self->target_.host + ":" + self->target_.port,
                  self->target_.path, [self](beast::error_code error) {
                    if (self->stopped_) return;
                    if (error == websocket::error::upgrade_declined) {
                      const int status = static_cast<int>(self->response_.result());
                      return self->Failed(
                          "handshake declined with HTTP " + std::to_string(status) +
                          (status == 401 || status == 403 ? "; check --token" : ""));
                    }
                    if (error) return self->Failed("handshake: " + service::ErrorText(error));
                    std::string name = "forward " + self->target_.url;
                    self->service_.log().Line(name + ": connected");
                    // The callback holds a reference to the connector, so the connector is still
                    // there when the connection reports its end.
                    self->service_.Adopt(std::move(self->ws_), std::move(name), "",
                                         [self, connectedAt = std::chrono::steady_clock::now()] {
                                           self->Ended(connectedAt);
                                         });
                  });
            });
      });
}

double Connector::Jitter() { return std::uniform_real_distribution<double>(0, 1)(random_); }

void Connector::Failed(const std::string& why) {
  ws_.reset();
  const std::chrono::milliseconds pause = RetryPause(failures_++, Jitter());
  service_.log().Line("forward " + target_.url + ": connecting failed: " + why +
                      "; next attempt in " + Seconds(pause) + " s");
  Retry(pause);
}

void Connector::Ended(std::chrono::steady_clock::time_point connectedAt) {
  // The time runs from the handshake. A connection that lasted 10 s or more resets the count and
  // is followed by a pause of about 1 s; a shorter one keeps the earlier failures and waits
  // longer. The first short one with no failures before it also waits about 1 s and writes no line
  // here.
  if (std::chrono::steady_clock::now() - connectedAt >= kSteadyConnection) failures_ = 0;
  const std::chrono::milliseconds pause = RetryPause(failures_, Jitter());
  if (failures_ > 0) {
    service_.log().Line("forward " + target_.url + ": the connection ended within " +
                        std::to_string(kSteadyConnection.count()) + " s; next attempt in " +
                        Seconds(pause) + " s");
  }
  ++failures_;
  Retry(pause);
}

void Connector::Retry(std::chrono::milliseconds pause) {
  if (stopped_ || service_.stopping()) return;
  timer_.expires_after(pause);
  timer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (!error) self->Attempt();
  });
}

}  // namespace yx::onebot
