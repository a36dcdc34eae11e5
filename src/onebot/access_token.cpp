/*
 * Judges a connection request by the token it carries. CheckAccess takes the token from the
 * Authorization value first and turns to the query string only when that value names no known
 * scheme, then leaves the comparison to TokensEqual. Nothing is kept between calls, so their order
 * does not matter.
 */
#include "onebot/access_token.h"

#include <boost/beast/core/string.hpp>
#include <optional>

#include "console/sha256.h"

namespace yx::onebot {
namespace {

// %XX decoded; a malformed escape is kept as it is.
std::string PercentDecoded(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound needs two characters after the percent sign, so "%2B" becomes "+" while a trailing
    // "%2" is copied. A plain "+" stays a plus and does not become a space.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::string> QueryToken(std::string_view target) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // 13 is the length of "access_token="; the first such pair wins, even with an empty value. For
    // "/ws?a=1&access_token=x" the first round drops "a=1&" and the second returns "x".
    if (pair.starts_with("access_token=")) return PercentDecoded(pair.substr(13));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> HeaderToken(std::string_view authorization) {
  // Authentication schemes are case-insensitive (RFC 7235): "Bearer", "bearer", "BEARER".
  for (std::string_view scheme : {"Bearer ", "Token "}) {
    if (authorization.size() >= scheme.size() &&
        boost::beast::iequals({authorization.data(), scheme.size()},
                              {scheme.data(), scheme.size()})) {
      std::string_view token = authorization.substr(scheme.size());
      while (token.starts_with(' ')) token.remove_prefix(1);
      return std::string(token);
    }
  }
  return std::nullopt;
}

}  // namespace

bool TokensEqual(std::string_view a, std::string_view b) {
  // Digests of equal length, compared byte by byte without an early exit.
  const std::string da = Sha256Hex(a);
  const std::string db = Sha256Hex(b);
  unsigned char difference = 0;
  for (size_t i = 0; i < da.size(); ++i) {
    difference |= static_cast<unsigned char>(da[i] ^ db[i]);
  }
  return difference == 0;
}

Access CheckAccess(std::string_view token, std::string_view authorization,
                   std::string_view target) {
  if (token.empty()) return Access::kAllowed;
  std::optional<std::string> given = HeaderToken(authorization);
  if (!given) given = QueryToken(target);
  // A scheme with nothing after it gives an empty string, not nullopt, so the query is not
  // consulted and the result is kMissing.
  if (!given || given->empty()) return Access::kMissing;
  return TokensEqual(*given, token) ? Access::kAllowed : Access::kWrong;
}

std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace yx::onebot
