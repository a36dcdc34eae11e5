// How yunxiu-qqbot is run: its options, on the command line or in the --config file
// (service/option_table.h), and the bot's secret from YX_QQBOT_SECRET, --secret-file or the
// config file's "secret" line. The secret is refused on the command line, where every user of
// the machine can read it in the process list. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "service/option_table.h"

namespace yx::qqbot {

inline constexpr std::string_view kProgram = "yunxiu-qqbot";
inline constexpr std::string_view kSecretVariable = "YX_QQBOT_SECRET";
inline constexpr std::string_view kDefaultApiBase = "https://api.sgroup.qq.com";
inline constexpr std::string_view kDefaultTokenUrl = "https://bots.qq.com/app/getAppAccessToken";

struct QqbotOptions {
  std::string listenHost = "127.0.0.1";
  uint16_t listenPort = 8080;
  std::string path = "/";
  std::string appId;
  std::string secret;
  std::string apiBase{kDefaultApiBase};
  std::string tokenUrl{kDefaultTokenUrl};
  std::string caFile;
  std::string certFile;
  std::string keyFile;
  std::string dataFolder{service::kDefaultDataFolder};
  bool verbose = false;
};

std::variant<QqbotOptions, service::HelpRequested, service::OptionsError> ParseQqbotOptions(
    const service::OptionsRequest& request);

std::string QqbotUsage();

}  // namespace yx::qqbot
