// One kept-alive HTTP(S) connection to one origin, for the OpenAPI and the token URL: a request
// is sent and its answer read before the next (Beast over OpenSSL on Linux, WinHTTP in the
// Windows program). The connection is opened on first use, reused while the server keeps it,
// and opened again when it was closed while idle. Not thread-safe: one caller at a time.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yx::qqbot {

// http:// or https:// HOST[:PORT][/PATH]; the path (without a trailing "/") prefixes every
// request's target.
struct Origin {
  bool tls = true;
  std::string host;
  std::string port;
  std::string basePath;
};
std::optional<Origin> ParseOrigin(std::string_view url);

struct HttpAnswer {
  int status = 0;  // 0: no answer; error says why
  std::string body;
  std::string error;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::chrono::seconds kCallTimeout{10};

// Whether Open takes an extra certificate authority (Linux); the Windows program trusts the
// system's certificate store, into which an operator imports one.
extern const bool kTakesCaFile;

class HttpClient {
 public:
  // caFile: an extra certificate authority to trust beside the system's (empty: none).
  static std::unique_ptr<HttpClient> Open(const Origin& origin, const std::string& caFile);
  virtual ~HttpClient() = default;
  // target: the path under the origin's base path, with its query.
  virtual HttpAnswer Exchange(const std::string& method, const std::string& target,
                              const Headers& headers, const std::string& body) = 0;
};

}  // namespace yx::qqbot
