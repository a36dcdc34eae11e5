/*
 * Turns the command line and config file into a ServiceOptions, a request for help or an error
 * text. One option table serves both the reading and the help text; its setters write through
 * references into the caller's locals, so those must outlive the table. A setter returns an empty
 * string when it accepts a value and the error text otherwise. Rules that span several options are
 * applied once reading is over, when it is known which ones were given.
 */
#include "onebot/service_options.h"

namespace yx::onebot {
namespace {

constexpr std::string_view kProgram = "yunxiu-onebot";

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
  // Inside brackets the colons belong to the address, so only "]:" marks a port there.
  const size_t colon = bracketed ? authority.find("]:") : authority.rfind(':');
  if (colon == std::string_view::npos) {
    // Rejects "[::1", and guarantees that both characters substr strips below are brackets.
    if (bracketed && !authority.ends_with(']')) return std::nullopt;
    target.host = std::string(bracketed ? authority.substr(1, authority.size() - 2) : authority);
    target.port = "80";
  } else if (!service::SplitHostPort(authority, target.host, target.port)) {
    return std::nullopt;
  }
  if (target.host.empty()) return std::nullopt;
  return target;
}

// The door's options over `options`; `listenGiven` and `tokenGiven` say what was set.
std::vector<service::Option> OptionTable(ServiceOptions& options, bool& listenGiven,
                                         bool& tokenGiven) {
  return {
      {"listen", "HOST:PORT",
       "accept OneBot v11 implementations connecting here (reverse\n"
       "WebSocket, paths /onebot/v11/ws, /ws and /; default 127.0.0.1:6700)",
       "在此等待 OneBot v11 实现连入（反向 WebSocket，默认 127.0.0.1:6700）",
       [&](std::string_view text) -> std::string {
         std::string host, port;
         if (!service::SplitHostPort(text, host, port)) {
           return "--listen " + std::string(text) + ": expected HOST:PORT, e.g. 127.0.0.1:6700";
         }
         options.listen = true;
         listenGiven = true;
         options.listenHost = host;
         // Relies on SplitHostPort having accepted the port as a number up to 65535, since the
         // result is dereferenced directly.
         options.listenPort = static_cast<uint16_t>(*service::DecimalNumber(port, 65535));
         return {};
       }},
      {"connect", "ws://HOST:PORT/PATH",
       "connect to an implementation's WebSocket server (forward; may be\n"
       "given more than once; alone it turns listening off)",
       "连接到实现的 WebSocket 服务端（正向，可给多次；只给它时不再监听）",
       [&](std::string_view text) -> std::string {
         std::optional<ForwardTarget> target = ParseForwardTarget(text);
         if (!target) {
           return "--connect " + std::string(text) +
                  ": expected ws://HOST:PORT/PATH (wss:// is not supported; put a TLS proxy in "
                  "front or use ws:// on a trusted network)";
         }
         options.connect.push_back(std::move(*target));
         return {};
       }},
      {"token", "TEXT", "the access token (default: the variable YX_ONEBOT_TOKEN)",
       "访问令牌（默认取环境变量 YX_ONEBOT_TOKEN）",
       [&](std::string_view text) -> std::string {
         options.token = std::string(text);
         tokenGiven = true;
         return {};
       }},
      service::DataFolderOption(options.dataFolder),
      {"send-interval", "MS", "least time between two sends of one bot (default 0, off)",
       "同一机器人两次发送的最短间隔，毫秒（默认 0，不限）",
       [&](std::string_view text) -> std::string {
         std::optional<uint64_t> ms = service::DecimalNumber(text, 3'600'000);
         // Tests for a missing number, not for zero: 0 is accepted and leaves sends unspaced.
         if (!ms) {
           return "--send-interval " + std::string(text) + ": expected milliseconds, 0 to 3600000";
         }
         options.sendInterval = std::chrono::milliseconds(*ms);
         return {};
       }},
      service::VerboseOption(options.verbose),
  };
}

}  // namespace

std::string UsageText() {
  ServiceOptions options;
  bool listenGiven = false, tokenGiven = false;
  return service::UsageText(kProgram, OptionTable(options, listenGiven, tokenGiven));
}

std::variant<ServiceOptions, HelpRequested, OptionsError> ParseServiceOptions(
    const OptionsRequest& request) {
  ServiceOptions options;
  bool listenGiven = false, tokenGiven = false;
  service::OptionsRead read =
      service::ReadOptions(kProgram, OptionTable(options, listenGiven, tokenGiven), request);
  if (std::holds_alternative<HelpRequested>(read)) return HelpRequested{};
  if (auto* error = std::get_if<OptionsError>(&read)) return std::move(*error);
  // Goes by whether a token was set, not by whether it is empty, so an explicit empty token still
  // overrides the variable.
  if (!tokenGiven) {
    if (auto variable = request.variables.find(std::string(kTokenVariable));
        variable != request.variables.end()) {
      options.token = variable->second;
    }
  }
  // Placed after the lookup so that it covers a token from either source. An empty token passes
  // here and means none.
  if (!options.token.empty() && options.token.find_first_not_of(" \t") == std::string::npos) {
    return OptionsError{
        "the access token is blank: spaces match no token an implementation sends. Give a token "
        "of visible characters (the same in the implementation), or none to listen on "
        "127.0.0.1 without one."};
  }
  // With only --connect the default listener is dropped; an explicit --listen keeps both modes on.
  if (!options.connect.empty() && !listenGiven) options.listen = false;
  // Needs the final token, since one from the variable also permits a host that is not loopback.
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
