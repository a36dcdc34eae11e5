// The OpenAPI's access token: fetched from the token URL with the app id and secret
// ({"appId","clientSecret"} → {access_token, expires_in}), kept until a minute before it
// expires (the platform hands out the next one in that last minute), and fetched again at once
// when the API refuses it. Thread-safe: callers on several send lanes share one token.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "qqbot/http_client.h"

namespace yx::qqbot {

struct TokenAnswer {
  std::string token;
  std::chrono::seconds expiresIn{0};
};
// The token URL's answer; expires_in may be a number or a string of digits. nullopt otherwise.
std::optional<TokenAnswer> ReadTokenAnswer(const std::string& body);

class TokenSource {
 public:
  using Clock = std::chrono::steady_clock;
  using LogLine = std::function<void(const std::string&)>;
  TokenSource(Origin tokenUrl, std::string target, std::string caFile, std::string appId,
              std::string secret, LogLine log);

  // The token to call with; nullopt (logged) when it cannot be had.
  std::optional<std::string> Current();
  // The API refused `token`: the next Current() fetches a new one.
  void Refused(const std::string& token);

 private:
  Origin origin_;
  std::string target_;
  std::string caFile_;
  std::string appId_;
  std::string secret_;
  LogLine log_;
  std::mutex mutex_;
  std::unique_ptr<HttpClient> client_;
  std::string token_;
  Clock::time_point renewAt_{};
};

}  // namespace yx::qqbot
