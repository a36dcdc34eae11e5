// `yunxiu-admin web FOLDER [--listen HOST:PORT] [--open] [--new-token] [--cert FILE --key FILE]
// [--insecure-remote]`: the console in a browser, served until Ctrl+C or SIGTERM. The access
// token is made at the first start (or with --new-token) and printed once; YX_CONSOLE_TOKEN
// gives one instead. An address other than a loopback one needs HTTPS (--cert/--key) or
// --insecure-remote: the token and the session cookie would otherwise cross the network in
// the clear.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "web/web_server.h"

namespace yx::web {

struct WebOptions {
  std::string folder;
  ListenOptions listen;
  bool open = false;
  bool newToken = false;
  bool insecureRemote = false;
};

// `arguments` start with "web"; the error says what is wrong.
std::variant<WebOptions, std::string> ParseWebOptions(const std::vector<std::string>& arguments);

// Whether a host text names a loopback address (127.0.0.0/8, ::1).
bool IsLoopback(const std::string& host);

// Exit status: 0 after a stop, 1 when it could not start (the address is taken, no token
// could be kept), 2 for wrong arguments or a folder that is no data folder. Writes to the
// terminal as it goes.
int RunWebCommand(const std::vector<std::string>& arguments);

}  // namespace yx::web
