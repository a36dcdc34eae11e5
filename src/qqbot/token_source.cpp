/*
 * Fetches the access token by a POST with the app's credentials and keeps it until shortly before
 * it expires. Current holds the mutex through the whole exchange, so callers arriving meanwhile
 * wait and then find the new token instead of each fetching one. Refused empties the kept token,
 * which makes the next Current fetch again.
 */
#include "qqbot/token_source.h"

#include <nlohmann/json.hpp>

namespace yx::qqbot {
namespace {

using Json = nlohmann::json;

// The platform hands out the next token in its predecessor's last minute.
constexpr std::chrono::seconds kRenewBefore{60};
// The floor for short lifetimes: 7200 seconds are kept for 7140, but 30 would give -30 and are
// kept for 5, so that not every call fetches anew.
constexpr std::chrono::seconds kShortestKeep{5};

}  // namespace

std::optional<TokenAnswer> ReadTokenAnswer(const std::string& body) {
  // With exceptions off, malformed JSON gives a discarded value, which is no object and so ends in
  // nullopt below.
  const Json answer = Json::parse(body, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (!answer.is_object()) return std::nullopt;
  const auto token = answer.find("access_token");
  const auto expires = answer.find("expires_in");
  if (token == answer.end() || !token->is_string() || token->get<std::string>().empty() ||
      expires == answer.end()) {
    return std::nullopt;
  }
  // -1 stands for a lifetime that could not be read and is refused below together with zero.
  int64_t seconds = -1;
  if (expires->is_number_integer()) {
    seconds = expires->get<int64_t>();
  } else if (expires->is_string()) {
    const std::string text = expires->get<std::string>();
    // At most nine digits, so stoll can neither throw nor overflow: "7200" passes, while "", "-5"
    // and "1e3" do not.
    if (!text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == text.npos) {
      seconds = std::stoll(text);
    }
  }
  if (seconds <= 0) return std::nullopt;
  return TokenAnswer{token->get<std::string>(), std::chrono::seconds(seconds)};
}

TokenSource::TokenSource(Origin tokenUrl, std::string target, std::string caFile, std::string appId,
                         std::string secret, LogLine log)
    : origin_(std::move(tokenUrl)),
      target_(std::move(target)),
      caFile_(std::move(caFile)),
      appId_(std::move(appId)),
      secret_(std::move(secret)),
      log_(std::move(log)) {}

std::optional<std::string> TokenSource::Current() {
  std::lock_guard lock(mutex_);
  // Taken before the exchange, so the time the request takes counts against the token's life and
  // renewal errs on the early side.
  const Clock::time_point now = Clock::now();
  if (!token_.empty() && now < renewAt_) return token_;
  if (!client_) client_ = HttpClient::Open(origin_, caFile_);
  const std::string body = Json{{"appId", appId_}, {"clientSecret", secret_}}.dump();
  const HttpAnswer answer =
      client_->Exchange("POST", target_, {{"Content-Type", "application/json"}}, body);
  const std::optional<TokenAnswer> read =
      answer.status == 200 ? ReadTokenAnswer(answer.body) : std::nullopt;
  if (!read) {
    // The answer may echo the request, so only its status is shown.
    log_("cannot get an access token from " + origin_.host + ": " +
         (answer.status == 0
              ? answer.error
              : "HTTP " + std::to_string(answer.status) +
                    (answer.status == 200 ? " without access_token and expires_in" : "")));
    token_.clear();
    return std::nullopt;
  }
  token_ = read->token;
  renewAt_ = now + std::max(read->expiresIn - kRenewBefore, kShortestKeep);
  return token_;
}

void TokenSource::Refused(const std::string& token) {
  std::lock_guard lock(mutex_);
  // Another lane may have fetched a new token since this one was used; a late refusal of the old
  // one must not throw the new one away.
  if (token == token_) token_.clear();
}

}  // namespace yx::qqbot
