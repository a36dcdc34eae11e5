/*
 * Runs the web console from the command line, from reading the arguments to a clean stop. The
 * arguments and the data folder are checked first, then a token is settled, and only then is the
 * server opened, so a wrong call makes no token. The main thread waits in the server's Run, while
 * a second thread or the platform's stop callback calls Stop to end it. Both of those refer to the
 * local server, so they are wound up before the function returns.
 */
#include "web/web_command.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdlib>
#include <thread>

#include "admin/admin_commands.h"
#include "platform/platform.h"
#include "store/store.h"
#include "web/console.h"
#include "web/console_token.h"

namespace yx::web {
namespace {

constexpr int kStopped = 0;
constexpr int kCannotStart = 1;
constexpr int kWrongUse = 2;
constexpr int kServerThreads = 4;

void Say(platform::OutputStream stream, const std::string& text) {
  platform::WriteText(stream, text + "\n");
}

// "HOST:PORT", "[::1]:PORT"; false when it is neither.
bool ParseListen(const std::string& text, ListenOptions& listen) {
  // The last colon is the one before the port, since an IPv6 address has colons of its own:
  // [::1]:8686 splits into [::1] and 8686.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string host = text.substr(0, colon);
  // The brackets belong to the written form only; the host is kept as a bare address, and
  // RunWebCommand puts them back for the link.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string port = text.substr(colon + 1);
  // Five digits at most keep stoi from throwing on a number too large for an int. What still
  // passes, such as 70000, is caught by the port limit below.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(port);
  if (number > 65535) return false;
  // The one host name a browser is sure to resolve to this machine.
  listen.host = host == "localhost" ? "127.0.0.1" : host;
  listen.port = static_cast<uint16_t>(number);
  return true;
}

// The token the console accepts, made (and printed once) when needed.
std::optional<TokenHash> AccessToken(bool makeNew) {
  // A token from the environment wins over the kept one, and an empty variable counts as not set.
  // It is hashed with a fresh salt at each start and nothing is written to the token file here.
  if (const char* given = std::getenv(std::string(kTokenVariable).c_str());
      given != nullptr && *given != '\0') {
    if (makeNew)
      Say(platform::OutputStream::kError, "已设置 YX_CONSOLE_TOKEN，--new-token 不起作用");
    std::optional<std::string> salt = RandomHex(16);
    if (!salt) return std::nullopt;
    return HashToken(given, std::move(*salt));
  }
  const std::string path = TokenFilePath();
  if (path.empty()) {
    Say(platform::OutputStream::kError,
        "找不到用户的配置文件夹（HOME / XDG_CONFIG_HOME / APPDATA 都没有设置），无法保存访问令牌；"
        "可以用 YX_CONSOLE_TOKEN 给出一个");
    return std::nullopt;
  }
  if (!makeNew) {
    // When no hash can be read from the file, this falls through and makes a new token, as a first
    // start does.
    if (std::optional<TokenHash> kept = ReadTokenHash(path)) return kept;
  }
  // Output that goes to a file or a pipe (a service manager's journal) is a log: the token is
  // shown on a terminal only.
  if (!platform::IsTerminal(platform::OutputStream::kOut)) {
    Say(platform::OutputStream::kError,
        "访问令牌只在终端里显示：请先在终端里运行一次 yunxiu-admin web 数据目录 --new-token"
        "（记下令牌后按 Ctrl+C），或者用 YX_CONSOLE_TOKEN 给出令牌");
    return std::nullopt;
  }
  const std::optional<std::string> token = MakeToken(path);
  if (!token) {
    Say(platform::OutputStream::kError, "无法保存访问令牌到 " + platform::PathForPeople(path));
    return std::nullopt;
  }
  // Shown once, on the terminal only: what is kept is its salted hash.
  Say(platform::OutputStream::kOut, "新的访问令牌（只显示这一次，请记下来）：" + *token);
  // Reading the hash back from the file means the console accepts what later starts will read as
  // well.
  return ReadTokenHash(path);
}

// A path without a slash comes back whole, because rfind then gives npos and substr takes
// everything.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

bool IsLoopback(const std::string& host) {
  boost::system::error_code error;
  // Only a literal address parses, with no name lookup, so a host name counts as not loopback.
  // localhost passes because ParseListen has already turned it into 127.0.0.1.
  const boost::asio::ip::address address = boost::asio::ip::make_address(host, error);
  return !error && address.is_loopback();
}

std::variant<WebOptions, std::string> ParseWebOptions(const std::vector<std::string>& arguments) {
  WebOptions options;
  std::vector<std::string> words;
  // Starts at 1 because the first argument is the word web itself.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--listen") {
      // hasValue is tested first, so the increment never steps past the last argument; the
      // increment also keeps the value from being read as a word of its own.
      if (!hasValue || !ParseListen(arguments[++i], options.listen)) {
        return "--listen 需要 地址:端口，例如 127.0.0.1:8686";
      }
    } else if (argument == "--cert" || argument == "--key") {
      if (!hasValue) return argument + " 需要一个文件";
      (argument == "--cert" ? options.listen.certificate : options.listen.privateKey) =
          arguments[++i];
    } else if (argument == "--open") {
      options.open = true;
    } else if (argument == "--new-token") {
      options.newToken = true;
    } else if (argument == "--insecure-remote") {
      options.insecureRemote = true;
    } else if (argument.starts_with("--")) {
      return "web 不认识 " + argument;
    } else {
      words.push_back(argument);
    }
  }
  if (words.size() != 1) return "web 需要一个数据目录";
  options.folder = words[0];
  // The two tests differ exactly when one file is given without the other.
  if (options.listen.certificate.empty() != options.listen.privateKey.empty()) {
    return "--cert 和 --key 要一起给出";
  }
  // This waits until all arguments are read, so --cert or --insecure-remote counts whether it
  // stands before or after --listen.
  if (!IsLoopback(options.listen.host) && options.listen.certificate.empty() &&
      !options.insecureRemote) {
    return "在 " + options.listen.host +
           " 上监听会让访问令牌和登录 cookie 以明文经过网络：请用 --cert/--key 提供 HTTPS，"
           "或者在提供 TLS 的反向代理后面加 --insecure-remote";
  }
  return options;
}

int RunWebCommand(const std::vector<std::string>& arguments) {
  auto parsed = ParseWebOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    Say(platform::OutputStream::kError, *error);
    return kWrongUse;
  }
  const WebOptions& options = std::get<WebOptions>(parsed);
  admin::AdminOutput checked;
  if (!admin::CheckedDataFolder(options.folder, checked)) {
    platform::WriteText(platform::OutputStream::kError, checked.error);
    return kWrongUse;
  }
  std::optional<TokenHash> token = AccessToken(options.newToken);
  if (!token) return kCannotStart;
  IniStore& store = IniStore::For(platform::AbsoluteFolder(options.folder));
  store.SetLog([](const std::string& line) { Say(platform::OutputStream::kError, line); });
  const std::string tokenFile = TokenFilePath();
  // The grant log lies beside the token file. Its path is empty when there is no configuration
  // folder, which can happen here only with a token from YX_CONSOLE_TOKEN.
  ConsoleOptions consoleOptions{*token, !options.listen.certificate.empty(),
                                tokenFile.empty() ? "" : FolderOf(tokenFile) + "/grants.log"};
  if (!consoleOptions.grantLog.empty()) platform::CreateDirectories(FolderOf(tokenFile));
  Console console(store, consoleOptions);
  WebServer server(console);
  std::string error;
  if (!server.Open(options.listen, error)) {
    Say(platform::OutputStream::kError, error);
    return kCannotStart;
  }
  // The port was split off earlier, so a colon left in the host marks an IPv6 address, which a
  // link must write in brackets.
  const bool ipv6 = options.listen.host.find(':') != std::string::npos;
  const std::string url = std::string(options.listen.certificate.empty() ? "http" : "https") +
                          "://" + (ipv6 ? "[" + options.listen.host + "]" : options.listen.host) +
                          ":" + std::to_string(server.port()) + "/";
  Say(platform::OutputStream::kOut, "控制台：" + url + "（按 Ctrl+C 停止）");
  if (!consoleOptions.grantLog.empty()) {
    Say(platform::OutputStream::kOut,
        "发放记录：" + platform::PathForPeople(consoleOptions.grantLog));
  }
  // A browser that does not open is no reason to stop: the link is printed and the server still
  // runs.
  if (options.open && !platform::OpenInBrowser(url)) {
    Say(platform::OutputStream::kError, "没能打开浏览器，请自己打开 " + url);
  }
  // Ctrl+C and SIGTERM on POSIX systems; the console's own stop events on Windows.
  boost::asio::io_context signalsIo;
  boost::asio::signal_set signals(signalsIo, SIGINT, SIGTERM);
  // A cancelled wait arrives with an error code and must not stop the server again; only a real
  // signal does.
  signals.async_wait([&server](const boost::system::error_code& code, int) {
    if (!code) server.Stop();
  });
  // Signals need a thread of their own because Run below holds this one until the server stops.
  std::thread signalThread([&signalsIo] { signalsIo.run(); });
  platform::OnConsoleStop([&server] { server.Stop(); });
  server.Run(kServerThreads);
  // When the stop came from elsewhere, the wait for a signal is still pending. Cancelling it lets
  // signalsIo.run() return; without that, the join would wait for a signal that may never come.
  signals.cancel();
  signalThread.join();
  // The callback holds a reference to the local server, so it is replaced by an empty one before
  // that server is destroyed.
  platform::OnConsoleStop({});
  platform::ConsoleStopFinished();
  Say(platform::OutputStream::kOut, "控制台已停止");
  return kStopped;
}

}  // namespace yx::web
