// Signed-in browsers: a session id (the HttpOnly, SameSite=Strict cookie) and, per session, the
// CSRF token every form that changes something carries, and one message to show after a change
// (the page a change redirects to shows it once). Sessions end after twelve idle hours or at
// sign-out, and all of them when the program stops. Thread-safe.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace yx::web {

inline constexpr std::string_view kSessionCookie = "yx_console";

class ConsoleSessions {
 public:
  // A new session's id; nullopt when no random bytes could be had.
  std::optional<std::string> Open();
  // The session's CSRF token; nullopt for an unknown or expired id (which is then forgotten).
  std::optional<std::string> CsrfOf(std::string_view id);
  void Close(std::string_view id);
  void SetNotice(std::string_view id, std::string notice);
  std::string TakeNotice(std::string_view id);

 private:
  using Clock = std::chrono::steady_clock;
  struct Session {
    std::string csrf;
    std::string notice;
    Clock::time_point lastSeen;
  };
  std::mutex mutex_;
  std::map<std::string, Session, std::less<>> sessions_;
};

// The value of one cookie in a Cookie header ("a=1; yx_console=…"); "" when absent.
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace yx::web
