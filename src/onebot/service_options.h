// How the service is run: its command line, and the same options read from a file.
//
//   yunxiu-onebot [--listen HOST:PORT] [--connect ws://HOST:PORT/PATH]... [--token TEXT]
//                 [--data DIR] [--send-interval MS] [--config FILE] [--verbose]
//
// The file holds one option a line without its dashes ("listen = 0.0.0.0:6700"; blank lines
// and lines starting with "#" are skipped), read as if typed before the command line's own
// options: a single option given on the command line wins, and every "connect" adds a
// connection. Pure functions.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace yx::onebot {

inline constexpr std::string_view kDefaultListenHost = "127.0.0.1";
inline constexpr uint16_t kDefaultListenPort = 6700;
inline constexpr std::string_view kTokenVariable = "YX_ONEBOT_TOKEN";
// The data folder under the current folder, where the plug-in keeps it beside itself.
inline constexpr std::string_view kDefaultDataFolder = "插件数据/云岫问道录";

// ws://HOST:PORT/PATH; the port defaults to 80 and the path to "/".
struct ForwardTarget {
  std::string url;  // as given, for the log
  std::string host;
  std::string port;
  std::string path;
};

struct ServiceOptions {
  // Listening is on unless only --connect is given.
  bool listen = true;
  std::string listenHost{kDefaultListenHost};
  uint16_t listenPort = kDefaultListenPort;
  std::vector<ForwardTarget> connect;
  std::string token;
  std::string dataFolder{kDefaultDataFolder};  // relative names are under the current folder
  // The least time between two sends of one bot, for accounts the platform rate-limits; 0 is off.
  std::chrono::milliseconds sendInterval{0};
  bool verbose = false;
};

struct OptionsRequest {
  std::vector<std::string> arguments;        // after the program's name
  std::optional<std::string> tokenVariable;  // YX_ONEBOT_TOKEN, when set
  // Reads the --config file; nullopt when it cannot be read.
  std::optional<std::string> (*readFile)(const std::string& path) = nullptr;
};

struct HelpRequested {};
struct OptionsError {
  std::string message;  // what is wrong and what to do, one or more lines
};

std::variant<ServiceOptions, HelpRequested, OptionsError> ParseServiceOptions(
    const OptionsRequest& request);

// Whether a listening host is reachable only from this machine: 127.0.0.0/8, ::1, localhost.
bool IsLoopbackHost(std::string_view host);

extern const char* const kUsageText;

}  // namespace yx::onebot
