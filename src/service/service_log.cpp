/*
 * Stamps lines and passes them to Write with mutex_ held, so lines from several threads do not
 * mix; an overriding Write must therefore not log through the same object. counted_ keeps, for
 * each cause, when its window began and how many lines were held back. FlushDue writes those
 * counts and drops the windows that are over.
 */
#include "service/service_log.h"

#include <cstdio>

#include "platform/platform.h"

namespace yx::service {

void ServiceLog::WriteLine(std::string_view text) {
  const platform::LocalDateTime now = platform::LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", now.year, now.month,
                now.day, now.hour, now.minute, now.second, now.millisecond);
  std::string line = stamp;
  line += text;
  line += '\n';
  Write(line);
}

void ServiceLog::FlushDue(Clock::time_point now, bool all) {
  for (auto it = counted_.begin(); it != counted_.end();) {
    if (!all && now - it->second.since < kRepeatedLineWindow) {
      ++it;
      continue;
    }
    // A cause that came only once leaves without a line.
    if (it->second.more > 0) {
      WriteLine(it->first + ": " + std::to_string(it->second.more) + " more in the last " +
                std::to_string(kRepeatedLineWindow.count()) + " s");
    }
    it = counted_.erase(it);
  }
}

void ServiceLog::Line(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!counted_.empty()) FlushDue(Now(), false);
  WriteLine(text);
}

void ServiceLog::Repeated(std::string_view cause, std::string_view text) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Now();
  // Ended windows go first, so a returning cause starts afresh: after a first line at 0 s and
  // repeats at 10 and 20 s, a call at 60 s writes "2 more" and then its own text.
  FlushDue(now, false);
  if (verbose_) {
    WriteLine(text);
    return;
  }
  const auto found = counted_.find(cause);
  if (found != counted_.end()) {
    ++found->second.more;
    return;
  }
  counted_.emplace(std::string(cause), Counted{now, 0});
  WriteLine(text);
}

void ServiceLog::Flush(bool all) {
  std::lock_guard lock(mutex_);
  FlushDue(Now(), all);
}

void ServiceLog::Write(const std::string& line) {
  platform::WriteText(platform::OutputStream::kError, line);
}

std::string ServiceLog::Excerpt(std::string_view bytes, size_t limit) {
  std::string out;
  // The limit counts input bytes; an escaped one takes four characters in the result.
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped as well (\x5c), so an escape in the log cannot be confused with the
    // same characters in the input.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

}  // namespace yx::service
