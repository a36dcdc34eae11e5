// The platform's token URL (/token) and OpenAPI over plain HTTP on loopback, for the parity
// test and the benchmark: every API call is recorded with the time it was received and handed
// to an optional watcher; each answered as the platform answers a success. One thread accepts,
// one thread serves each kept-alive connection.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace yx::qqbot::test {

struct ReceivedCall {
  std::string method;
  std::string path;
  nlohmann::json body;
  std::chrono::steady_clock::time_point at;
};

class FakeOpenApi {
 public:
  FakeOpenApi();
  ~FakeOpenApi();

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string tokenUrl() const { return base() + "/token"; }

  // Called on a serving thread for every API call (not the token fetches), before it is kept.
  void Watch(std::function<void(const ReceivedCall&)> watcher) { watcher_ = std::move(watcher); }
  // The calls received so far, once at least `count` have come (or after `timeout`).
  std::vector<ReceivedCall> WaitFor(size_t count, std::chrono::seconds timeout);
  void Clear();

 private:
  void Serve(boost::asio::ip::tcp::socket socket);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::function<void(const ReceivedCall&)> watcher_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<ReceivedCall> calls_;
  std::vector<std::thread> connections_;
  std::thread accepting_;
  bool stopping_ = false;
};

}  // namespace yx::qqbot::test
