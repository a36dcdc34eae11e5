/*
 * Holds the console's sessions in one map behind one mutex, which each method locks before it
 * touches the map. Open adds an entry under a new random id, and CsrfOf looks that id up, ends it
 * when idle too long and otherwise renews it. The notice methods and Close work on whatever entry
 * is there and neither check nor renew its age. CookieValue stands apart and takes a cookie's text
 * out of a request header.
 */
#include "web/console_sessions.h"

#include <utility>

#include "web/console_token.h"

namespace yx::web {
namespace {

constexpr auto kIdleLimit = std::chrono::hours(12);
constexpr size_t kSecretBytes = 32;

}  // namespace

std::optional<std::string> ConsoleSessions::Open() {
  std::optional<std::string> id = RandomHex(kSecretBytes);
  std::optional<std::string> csrf = RandomHex(kSecretBytes);
  // Both values are drawn before the lock is taken, and a failure of either leaves the map
  // unchanged.
  if (!id || !csrf) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_[*id] = {std::move(*csrf), {}, Clock::now()};
  return id;
}

std::optional<std::string> ConsoleSessions::CsrfOf(std::string_view id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(id);
  if (found == sessions_.end()) return std::nullopt;
  const auto now = Clock::now();
  // Exactly twelve hours still passes. Expiry is found on use, with no timer.
  if (now - found->second.lastSeen > kIdleLimit) {
    sessions_.erase(found);
    return std::nullopt;
  }
  found->second.lastSeen = now;
  return found->second.csrf;
}

void ConsoleSessions::Close(std::string_view id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto found = sessions_.find(id); found != sessions_.end()) sessions_.erase(found);
}

void ConsoleSessions::SetNotice(std::string_view id, std::string notice) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto found = sessions_.find(id); found != sessions_.end()) {
    found->second.notice = std::move(notice);
  }
}

std::string ConsoleSessions::TakeNotice(std::string_view id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = sessions_.find(id);
  if (found == sessions_.end()) return {};
  // The exchange leaves an empty notice behind, so a second call returns "".
  return std::exchange(found->second.notice, {});
}

std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    header =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // Splitting at the first "=" keeps later ones in the value: "yx_console=ab=c" gives "ab=c".
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return std::string(pair.substr(equals + 1));
    }
  }
  return {};
}

}  // namespace yx::web
