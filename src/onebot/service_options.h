// How yunxiu-onebot is run: its command line, and the same options read from a file
// (service/option_table.h).
//
//   yunxiu-onebot [--listen HOST:PORT] [--connect ws://HOST:PORT/PATH]... [--token TEXT]
//                 [--data DIR] [--send-interval MS] [--config FILE] [--verbose]
//
// Every "connect" adds a connection. Pure functions.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "service/host_port.h"
#include "service/option_table.h"

namespace yx::onebot {

using service::HelpRequested;
using service::IsLoopbackHost;
using service::OptionsError;
using service::OptionsRequest;

inline constexpr std::string_view kDefaultListenHost = "127.0.0.1";
inline constexpr uint16_t kDefaultListenPort = 6700;
inline constexpr std::string_view kTokenVariable = "YX_ONEBOT_TOKEN";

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
  std::string dataFolder{
      service::kDefaultDataFolder};  // relative names are under the current folder
  // The least time between two sends of one bot, for accounts the platform rate-limits; 0 is off.
  std::chrono::milliseconds sendInterval{0};
  bool verbose = false;
};

std::variant<ServiceOptions, HelpRequested, OptionsError> ParseServiceOptions(
    const OptionsRequest& request);

// The --help text.
std::string UsageText();

}  // namespace yx::onebot
