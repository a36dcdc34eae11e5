/*
 * Runs a small blocking HTTP server whose accepting thread starts a serving thread for each
 * connection. A request for /token gets a fixed token; other requests are recorded and then
 * answered, so a client that has its answer can already find its call in the list. One mutex
 * guards the calls, the connection threads and the stop flag, and WaitFor sleeps on the condition
 * variable until enough calls are in. The destructor joins the serving threads, so clients should
 * close their connections before it runs.
 */
#include "qqbot/fake_openapi.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace yx::qqbot::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Port 0 lets the system pick a free one. The acceptor is bound and listening before the thread
// starts, so the port can be read at once and early clients wait in the backlog.
FakeOpenApi::FakeOpenApi() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
  port_ = acceptor_.local_endpoint().port();
  accepting_ = std::thread([this] {
    for (;;) {
      beast::error_code error;
      tcp::socket socket(io_);
      acceptor_.accept(socket, error);
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (!error) {
        connections_.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
      }
    }
  });
}

FakeOpenApi::~FakeOpenApi() {
  {
    // The lock must be released before the joins: the accepting thread takes the same mutex after
    // waking, and holding it here would deadlock.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Wakes the accept with a connection of its own.
  beast::error_code ignored;
  tcp::socket poke(io_);
  poke.connect(acceptor_.local_endpoint(), ignored);
  accepting_.join();
  // No lock is needed to walk the list, since the accepting thread, the only one that adds to it,
  // has ended.
  for (std::thread& connection : connections_) connection.join();
}

void FakeOpenApi::Serve(tcp::socket socket) {
  beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    beast::error_code error;
    http::read(socket, buffer, request, error);
    if (error) return;
    http::response<http::string_body> response{http::status::ok, 11};
    response.set(http::field::content_type, "application/json");
    if (request.target() == "/token") {
      response.body() = R"({"access_token":"fake-token","expires_in":"7200"})";
    } else {
      // With exceptions turned off, a body that is not JSON is recorded as a discarded value and
      // does not end the thread.
      ReceivedCall call{std::string(request.method_string()), std::string(request.target()),
                        nlohmann::json::parse(request.body(), nullptr, false),
                        std::chrono::steady_clock::now()};
      // Runs outside the lock, so a slow watcher does not hold up other connections' records.
      if (watcher_) watcher_(call);
      {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
      }
      arrived_.notify_all();
      response.body() = R"({"id":"sent"})";
    }
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    http::write(socket, response, error);
    if (error || !request.keep_alive()) return;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
}

std::vector<ReceivedCall> FakeOpenApi::WaitFor(size_t count, std::chrono::seconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so calls that came earlier count and a count of 0
  // returns at once. After a timeout the returned copy may hold fewer than asked for.
  arrived_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
  return calls_;
}

void FakeOpenApi::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace yx::qqbot::test
