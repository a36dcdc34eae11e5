/*
 * Builds the service's options from the config file, the command line and the token variable.
 * ParseServiceOptions first collects the arguments, then passes the file's lines and after them
 * the arguments through the same Parser::Apply, so the command line overrides the file, while
 * --connect adds to its targets. Only then are the token variable, the listening default and the
 * token rule applied, since they depend on what was given. Helpers report errors as text, with an
 * empty string for success.
 */
#include "onebot/service_options.h"

#include <charconv>

namespace yx::onebot {

const char* const kUsageText =
    "usage: yunxiu-onebot [options]\n"
    "  --listen HOST:PORT      accept OneBot v11 implementations connecting here (reverse\n"
    "                          WebSocket, paths /onebot/v11/ws, /ws and /; default "
    "127.0.0.1:6700)\n"
    "  --connect ws://HOST:PORT/PATH\n"
    "                          connect to an implementation's WebSocket server (forward; may be\n"
    "                          given more than once; alone it turns listening off)\n"
    "  --token TEXT            the access token (default: the variable YX_ONEBOT_TOKEN)\n"
    "  --data DIR              the data folder (default 插件数据/云岫问道录 under the current "
    "folder)\n"
    "  --send-interval MS      least time between two sends of one bot (default 0, off)\n"
    "  --config FILE           read these options from FILE, one \"name = value\" a line\n"
    "  --verbose               log every message and reply\n"
    "  --help                  show this text\n";

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The '\r' is what remains of a CRLF line end once ApplyFile has split at '\n'.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The whole text must be digits: from_chars stops at the "x" of "80x", so `end` falls short and
// the result is nullopt. A sign, a blank, an empty text and a value too big for 64 bits are
// refused as well.
std::optional<uint64_t> Number(std::string_view text, uint64_t max) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

// "HOST:PORT", the host of an IPv6 address in brackets.
bool SplitHostPort(std::string_view text, std::string& host, std::string& port) {
  size_t colon;
  if (text.starts_with('[')) {
    // For "[::1]:6700" the bracket closes at index 4, so the host is "::1", the colon is at 5 and
    // the port is "6700". The colons inside the brackets are never taken for the divider.
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    host = std::string(text.substr(1, close - 1));
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    host = std::string(text.substr(0, colon));
  }
  port = std::string(text.substr(colon + 1));
  // Both outputs may already be written when this is false, so callers must not use them then.
  // Port 0 passes.
  return !host.empty() && Number(port, 65535).has_value();
}

std::optional<ForwardTarget> ParseForwardTarget(std::string_view url) {
  constexpr std::string_view kScheme = "ws://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  ForwardTarget target;
  target.url = std::string(url);
  std::string_view rest = url.substr(kScheme.size());
  const size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  target.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (authority.empty()) return std::nullopt;
  const bool bracketed = authority.starts_with('[');
  // A bracketed host has colons of its own, so only a colon right after the closing bracket
  // introduces a port.
  const size_t colon = bracketed ? authority.find("]:") : authority.rfind(':');
  if (colon == std::string_view::npos) {
    if (bracketed && !authority.ends_with(']')) return std::nullopt;
    target.host = std::string(bracketed ? authority.substr(1, authority.size() - 2) : authority);
    target.port = "80";
  } else if (!SplitHostPort(authority, target.host, target.port)) {
    return std::nullopt;
  }
  // Catches "[]", which is not empty as an authority but leaves no host.
  if (target.host.empty()) return std::nullopt;
  return target;
}

// Writes options into the caller's ServiceOptions, which must outlive it, and remembers whether
// listen and token were given at all, from either source. The values alone cannot tell a default
// from an explicit choice.
class Parser {
 public:
  explicit Parser(ServiceOptions& options) : options_(options) {}

  // One option and its value (`value` empty for the flags); an error message or "".
  std::string Apply(std::string_view name, std::optional<std::string_view> value) {
    auto needs = [&]() -> std::string {
      return value ? std::string() : "--" + std::string(name) + " needs a value";
    };
    // Handled ahead of the value check because it is the one option that may stand alone.
    // "--verbose=false" turns off what the file turned on.
    if (name == "verbose") {
      if (value && *value != "true" && *value != "false") return "verbose is true or false";
      options_.verbose = !value || *value == "true";
      return {};
    }
    if (std::string missing = needs(); !missing.empty()) return missing;
    const std::string_view text = *value;
    if (name == "listen") {
      std::string host, port;
      if (!SplitHostPort(text, host, port)) {
        return "--listen " + std::string(text) + ": expected HOST:PORT, e.g. 127.0.0.1:6700";
      }
      options_.listen = true;
      listenGiven_ = true;
      options_.listenHost = host;
      // SplitHostPort has already accepted this port with the same limit, so the result is never
      // empty and the cast loses nothing.
      options_.listenPort = static_cast<uint16_t>(*Number(port, 65535));
    } else if (name == "connect") {
      std::optional<ForwardTarget> target = ParseForwardTarget(text);
      if (!target) {
        return "--connect " + std::string(text) +
               ": expected ws://HOST:PORT/PATH (wss:// is not supported; put a TLS proxy in "
               "front or use ws:// on a trusted network)";
      }
      options_.connect.push_back(std::move(*target));
    } else if (name == "token") {
      options_.token = std::string(text);
      // An empty token counts as given too, so "--token=" keeps the variable from being used.
      tokenGiven_ = true;
    } else if (name == "data") {
      if (text.empty()) return "--data needs a folder";
      options_.dataFolder = std::string(text);
    } else if (name == "send-interval") {
      std::optional<uint64_t> ms = Number(text, 3'600'000);
      if (!ms)
        return "--send-interval " + std::string(text) + ": expected milliseconds, 0 to 3600000";
      options_.sendInterval = std::chrono::milliseconds(*ms);
    } else {
      return "unknown option --" + std::string(name);
    }
    return {};
  }

  bool listenGiven() const { return listenGiven_; }
  bool tokenGiven() const { return tokenGiven_; }

 private:
  ServiceOptions& options_;
  bool listenGiven_ = false;
  bool tokenGiven_ = false;
};

// The file's lines as options; an error message or "".
std::string ApplyFile(Parser& parser, const std::string& path, std::string_view contents) {
  size_t lineNumber = 0;
  while (!contents.empty()) {
    // Blank and comment lines are counted too, so that the number in an error matches the file.
    ++lineNumber;
    const size_t end = contents.find('\n');
    const std::string_view line = Trimmed(contents.substr(0, end));
    contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
    if (line.empty() || line.starts_with('#')) continue;
    // The first "=" divides, so a token may contain more of them. A line without one has no value,
    // which only "verbose" accepts.
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, equals));
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = Trimmed(line.substr(equals + 1));
    if (name == "config")
      return path + ":" + std::to_string(lineNumber) + ": config cannot name another file";
    if (std::string error = parser.Apply(name, value); !error.empty()) {
      return path + ":" + std::to_string(lineNumber) + ": " + error;
    }
  }
  return {};
}

}  // namespace

// A name that merely starts with "127." is not enough: all four parts must be numbers up to 255,
// so "127.example.org" fails at its second part and "127.1" has too few. Names are not resolved.
bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1") return true;
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  while (!host.empty()) {
    const size_t dot = host.find('.');
    if (!Number(host.substr(0, dot), 255)) return false;
    ++parts;
    host = dot == std::string_view::npos ? std::string_view() : host.substr(dot + 1);
  }
  return parts == 4;
}

std::variant<ServiceOptions, HelpRequested, OptionsError> ParseServiceOptions(
    const OptionsRequest& request) {
  ServiceOptions options;
  Parser parser(options);
  // The arguments wait here because --config may come after other options, and the file has to be
  // applied before any of them.
  std::vector<std::pair<std::string, std::optional<std::string>>> given;
  const std::vector<std::string>& args = request.arguments;
  std::optional<std::string> configFile;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return HelpRequested{};
    if (!arg.starts_with("--"))
      return OptionsError{"unexpected argument " + args[i] + "\n" + kUsageText};
    std::string name(arg.substr(2));
    std::optional<std::string> value;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      // Resized only after the value has been copied out of the same string.
      name.resize(equals);
    } else if (name != "verbose") {
      if (i + 1 >= args.size()) return OptionsError{"--" + name + " needs a value"};
      // The next argument is taken as it stands, even when it begins with "--": "--token --help"
      // sets the token and shows no help.
      value = args[++i];
    }
    if (name == "config") {
      // A later --config replaces an earlier one; a single file is read.
      configFile = value;
    } else {
      given.emplace_back(std::move(name), std::move(value));
    }
  }
  if (configFile) {
    std::optional<std::string> contents =
        request.readFile ? request.readFile(*configFile) : std::nullopt;
    if (!contents) return OptionsError{"cannot read the config file " + *configFile};
    if (std::string error = ApplyFile(parser, *configFile, *contents); !error.empty()) {
      return OptionsError{error};
    }
  }
  for (const auto& [name, value] : given) {
    std::optional<std::string_view> view;
    // The view points into `given`, which lives until the function returns; Apply copies what it
    // keeps.
    if (value) view = *value;
    if (std::string error = parser.Apply(name, view); !error.empty()) return OptionsError{error};
  }
  // The variable comes last in rank: it counts only when neither the file nor the command line set
  // a token.
  if (!parser.tokenGiven() && request.tokenVariable) options.token = *request.tokenVariable;
  // Must come before the token rule below: a service that only connects opens no port and so needs
  // no token.
  if (!options.connect.empty() && !parser.listenGiven()) options.listen = false;
  if (options.listen && options.token.empty() && !IsLoopbackHost(options.listenHost)) {
    return OptionsError{
        "refusing to listen on " + options.listenHost + ":" + std::to_string(options.listenPort) +
        " without an access token: anyone who reaches that address could play as any QQ number.\n"
        "Give --token (or set YX_ONEBOT_TOKEN) and the same token in the OneBot implementation, "
        "or listen on 127.0.0.1."};
  }
  return options;
}

}  // namespace yx::onebot
