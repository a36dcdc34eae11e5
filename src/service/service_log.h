// A service's log: one line per start, connection, disconnection and failure on standard
// error, each with the local time. Message texts only when verbose. Thread-safe.
//
// A line whose cause can come thousands of times a minute (a refused handshake, a failed API
// call, a socket the system cannot give) goes through Repeated: the first of a cause is
// written, the others within the minute are counted, and the count is written when the minute
// is over (at the next line or Flush) instead of every one.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace yx::service {

inline constexpr std::chrono::seconds kRepeatedLineWindow{60};

class ServiceLog {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ServiceLog(bool verbose) : verbose_(verbose) {}
  virtual ~ServiceLog() = default;

  void Line(std::string_view text);
  // `cause` names what makes the line ("refused connection from 10.0.0.2: wrong access
  // token"), short and without the details that change from one to the next; `text` is the
  // whole line of the first one. When verbose, every line is written.
  void Repeated(std::string_view cause, std::string_view text);
  // Writes the counts of the minutes that are over (`all`: every count held, at shut-down); the
  // services call it every few seconds.
  void Flush(bool all = false);
  bool verbose() const { return verbose_; }

  // The first bytes of a frame for a log line, escaped so that no control character or
  // broken UTF-8 reaches the terminal or the journal.
  static std::string Excerpt(std::string_view bytes, size_t limit = 80);

 protected:
  virtual void Write(const std::string& line);
  // The time the windows are measured with; tests replace it.
  virtual Clock::time_point Now() const { return Clock::now(); }

 private:
  struct Counted {
    Clock::time_point since;
    size_t more = 0;  // after the first, within the window
  };
  void WriteLine(std::string_view text);  // with the lock held
  void FlushDue(Clock::time_point now, bool all);

  bool verbose_;
  std::mutex mutex_;
  std::map<std::string, Counted, std::less<>> counted_;
};

}  // namespace yx::service
