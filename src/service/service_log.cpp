#include "service/service_log.h"

#include <cstdio>

#include "platform/platform.h"

namespace yx::service {

void ServiceLog::Line(std::string_view text) {
  const platform::LocalDateTime now = platform::LocalNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", now.year, now.month,
                now.day, now.hour, now.minute, now.second, now.millisecond);
  std::string line = stamp;
  line += text;
  line += '\n';
  std::lock_guard lock(mutex_);
  Write(line);
}

void ServiceLog::Write(const std::string& line) {
  platform::WriteText(platform::OutputStream::kError, line);
}

std::string ServiceLog::Excerpt(std::string_view bytes, size_t limit) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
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
