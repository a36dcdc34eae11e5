// A service's log: one line per start, connection, disconnection and failure on standard
// error, each with the local time. Message texts only when verbose. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace yx::service {

class ServiceLog {
 public:
  explicit ServiceLog(bool verbose) : verbose_(verbose) {}
  virtual ~ServiceLog() = default;

  void Line(std::string_view text);
  bool verbose() const { return verbose_; }

  // The first bytes of a frame for a log line, escaped so that no control character or
  // broken UTF-8 reaches the terminal or the journal.
  static std::string Excerpt(std::string_view bytes, size_t limit = 80);

 protected:
  virtual void Write(const std::string& line);

 private:
  bool verbose_;
  std::mutex mutex_;
};

}  // namespace yx::service
