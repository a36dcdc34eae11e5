// The operator's console: every page and every change, as a function from one HTTP request to
// its response, so that it is tested without a network or a browser; web_server.h carries the
// requests. A Console works on one data folder beside whichever door plays in it, as a process
// of its own through the store and its cross-process lock:
//   * sign-in: the form posted to /login with the access token (console_token.h) gives a
//     session cookie (HttpOnly, SameSite=Strict); every other page needs the session, and every
//     request that changes something also the session's CSRF token;
//   * every response forbids what a page does not need (a strict Content-Security-Policy: only
//     this origin's stylesheet and script, no frames, no inline script), and every text a
//     player typed is escaped where it is shown;
//   * the pages that show the world as a whole read figures worked out in the background from a
//     snapshot of the files (taken under the lock as the backup pass takes one, read outside
//     it), so no command waits behind a page; a player's page and every change are one short
//     store transaction, each change all or nothing, as a player's command is.
// Thread-safe: the server calls Handle from several threads.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/store.h"
#include "web/console_token.h"

namespace yx::web {

struct HttpRequest {
  std::string method;  // "GET", "POST"
  std::string target;  // path and query, as sent
  std::string cookie;  // the Cookie header
  std::string body;    // a posted form (application/x-www-form-urlencoded)
};

struct HttpResponse {
  unsigned status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // Location, Set-Cookie, …
};

struct ConsoleOptions {
  TokenHash token;
  bool secureCookies = false;  // served over HTTPS: cookies only over HTTPS too
  std::string grantLog;        // where each grant is logged (beside the token), "" for nowhere
};

class Console {
 public:
  // `store` is the data folder's IniStore; it must outlive the console.
  Console(IniStore& store, ConsoleOptions options);
  ~Console();

  HttpResponse Handle(const HttpRequest& request);

  // Blocks until the background figures, the check and the backups' state have been worked out
  // anew (tests and the benchmark; pages never wait).
  void WaitForBackground();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace yx::web
