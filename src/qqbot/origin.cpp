/*
 * Splits an http or https URL into scheme, host, port and base path by cutting text alone; no name
 * is looked up. A port left out is filled in from the scheme.
 */
#include "qqbot/http_client.h"

namespace yx::qqbot {

std::optional<Origin> ParseOrigin(std::string_view url) {
  Origin origin;
  if (url.starts_with("https://")) {
    url.remove_prefix(8);
  } else if (url.starts_with("http://")) {
    origin.tls = false;
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  // After the scheme, "host:8443/v2/" gives host "host", port "8443" and base path "/v2". Without
  // a slash the whole rest is the authority.
  const size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  if (slash != std::string_view::npos) origin.basePath = std::string(url.substr(slash));
  while (!origin.basePath.empty() && origin.basePath.back() == '/') origin.basePath.pop_back();
  origin.port = origin.tls ? "443" : "80";
  // Brackets enclose a host with colons of its own, which must not be taken for the port's; they
  // are not kept in host.
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    origin.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty()) {
      if (authority[0] != ':') return std::nullopt;
      origin.port = std::string(authority.substr(1));
    }
  } else {
    const size_t colon = authority.rfind(':');
    origin.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) origin.port = std::string(authority.substr(colon + 1));
  }
  // A colon with nothing after it has replaced the default port with an empty one, and is refused
  // here.
  if (origin.host.empty() || origin.port.empty() ||
      origin.port.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return origin;
}

}  // namespace yx::qqbot
