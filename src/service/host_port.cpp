/*
 * Parses address text without resolving names; the port and each part of a 127 address are checked
 * by DecimalNumber.
 */
#include "service/host_port.h"

#include <charconv>

namespace yx::service {

std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t max) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as "80x"; from_chars itself refuses a sign or a
  // leading space.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

bool SplitHostPort(std::string_view text, std::string& host, std::string& port) {
  size_t colon;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    host = std::string(text.substr(1, close - 1));
    colon = close + 1;
  } else {
    // The last colon splits, so an unbracketed "::1:80" gives host "::1" and port "80".
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    host = std::string(text.substr(0, colon));
  }
  port = std::string(text.substr(colon + 1));
  return !host.empty() && DecimalNumber(port, 65535).has_value();
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  while (!host.empty()) {
    const size_t dot = host.find('.');
    if (!DecimalNumber(host.substr(0, dot), 255)) return false;
    ++parts;
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
  }
  // "127.1" counts two parts, so it is not taken as loopback.
  return parts == 4;
}

}  // namespace yx::service
