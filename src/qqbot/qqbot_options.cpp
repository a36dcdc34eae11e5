/*
 * Turns the command line, the config file and the environment into a QqbotOptions, a help request
 * or an error text. OptionTable ties each option to a handler that writes straight into the
 * objects passed to it, so those objects must outlive the table. ParseQqbotOptions runs the table
 * through service::ReadOptions, then looks for the secret in the environment, and last makes the
 * checks that no single option can make alone. QqbotUsage builds the same table over throwaway
 * objects, so the help text and the parser cannot drift apart.
 */
#include "qqbot/qqbot_options.h"

#include "qqbot/http_client.h"
#include "service/host_port.h"

namespace yx::qqbot {
namespace {

// Strips blanks and line ends from the end only: "abc \r\n" becomes "abc", while leading and inner
// blanks stay. A file of nothing but blanks gives an empty secret, which ParseQqbotOptions then
// reports as a missing one.
std::string TrimmedSecret(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '\t')) {
    text.pop_back();
  }
  return text;
}

// Follows the handlers' convention: an empty string means success, anything else is the error to
// show. On failure `into` is left alone. The text is stored whole; ParseOrigin serves here only as
// the test of its form.
std::string Url(std::string_view name, std::string_view text, std::string& into) {
  if (!ParseOrigin(text)) {
    return "--" + std::string(name) + " " + std::string(text) +
           ": expected https://HOST[:PORT][/PATH] (or http:// to a proxy on this machine)";
  }
  into = std::string(text);
  return {};
}

// Records that --secret-file or the config file's "secret" line was seen, even with an empty
// value. The secret string alone could not tell an empty value from one never given.
struct Given {
  bool secret = false;
};

// The door's options over `options`; readFile reads --secret-file.
std::vector<service::Option> OptionTable(
    QqbotOptions& options, Given& given,
    std::optional<std::string> (*readFile)(const std::string&)) {
  // The handlers run after this function has returned. `options` and `given` refer to the caller's
  // objects and stay valid, but `readFile` is a parameter of this call, so its handler must
  // capture it by value.
  return {
      {"listen", "HOST:PORT",
       "where the platform's callbacks arrive (default 127.0.0.1:8080;\n"
       "the platform calls ports 80, 443, 8080 and 8443 only)",
       "接收平台回调的地址（默认 127.0.0.1:8080；平台只调用 80、443、8080、8443 端口）",
       [&](std::string_view text) -> std::string {
         std::string host, port;
         if (!service::SplitHostPort(text, host, port)) {
           return "--listen " + std::string(text) + ": expected HOST:PORT, e.g. 127.0.0.1:8080";
         }
         options.listenHost = host;
         // The result is dereferenced without a test, so this rests on SplitHostPort accepting
         // only ports that DecimalNumber can read within 65535, the largest value a uint16_t
         // holds.
         options.listenPort = static_cast<uint16_t>(*service::DecimalNumber(port, 65535));
         return {};
       }},
      {"path", "PATH", "the callback URL's path (default /)", "回调地址的路径（默认 /）",
       [&](std::string_view text) -> std::string {
         if (!text.starts_with('/')) return "--path " + std::string(text) + ": starts with /";
         options.path = std::string(text);
         return {};
       }},
      {"app-id", "ID", "the bot's AppID (required)", "机器人的 AppID（必填）",
       [&](std::string_view text) -> std::string {
         options.appId = std::string(text);
         return {};
       }},
      {"secret-file", "FILE",
       "a file holding the bot's secret (default: the variable\n"
       "YX_QQBOT_SECRET, or \"secret = …\" in the config file)",
       "存放机器人密钥 AppSecret 的文件（默认取环境变量 YX_QQBOT_SECRET，或配置文件里的 secret）",
       [&options, &given, readFile](std::string_view text) -> std::string {
         // A null readFile counts as an unreadable file, which lets QqbotUsage build the table
         // without a reader.
         const std::optional<std::string> contents =
             readFile ? readFile(std::string(text)) : std::nullopt;
         if (!contents) return "cannot read the secret file " + std::string(text);
         // Editors usually end a file with a newline; kept, it would become part of the secret and
         // no longer match the platform's.
         options.secret = TrimmedSecret(*contents);
         given.secret = true;
         return {};
       }},
      {"secret", "TEXT",
       "the bot's secret: only as \"secret = …\" in the config file\n"
       "(refused on the command line, where others can read it)",
       "机器人密钥：只能写在配置文件里（命令行上别人看得到，不接受）",
       [&](std::string_view text) -> std::string {
         options.secret = std::string(text);
         given.secret = true;
         return {};
       }},
      {"api-base", "URL", "the OpenAPI (default https://api.sgroup.qq.com)",
       "OpenAPI 地址（默认 https://api.sgroup.qq.com）",
       [&](std::string_view text) { return Url("api-base", text, options.apiBase); }},
      {"token-url", "URL",
       "where the access token comes from\n"
       "(default https://bots.qq.com/app/getAppAccessToken)",
       "获取 AccessToken 的地址",
       [&](std::string_view text) { return Url("token-url", text, options.tokenUrl); }},
      {"ca-file", "FILE", "an extra certificate authority for the two URLs above (PEM; Linux only)",
       "额外信任的 CA 证书（PEM，仅 Linux）",
       [&](std::string_view text) -> std::string {
         options.caFile = std::string(text);
         return {};
       }},
      {"cert", "FILE", "serve HTTPS with this certificate chain (PEM, with --key; Linux only)",
       "用此证书链提供 HTTPS（PEM，与 --key 一起；仅 Linux）",
       [&](std::string_view text) -> std::string {
         options.certFile = std::string(text);
         return {};
       }},
      {"key", "FILE", "the certificate's private key (PEM)", "证书的私钥（PEM）",
       [&](std::string_view text) -> std::string {
         options.keyFile = std::string(text);
         return {};
       }},
      service::DataFolderOption(options.dataFolder),
      service::VerboseOption(options.verbose),
  };
}

}  // namespace

std::string QqbotUsage() {
  QqbotOptions options;
  Given given;
  return service::UsageText(kProgram, OptionTable(options, given, nullptr));
}

// Errors come back in a fixed order: a secret on the command line, then help or a reading error,
// then a missing AppID, a missing secret, and a certificate without its key or the reverse.
std::variant<QqbotOptions, service::HelpRequested, service::OptionsError> ParseQqbotOptions(
    const service::OptionsRequest& request) {
  // This must come before ReadOptions, because the table does hold a "secret" entry for the config
  // file's sake. "--secret" and "--secret=x" are caught; "--secret-file" is not, since the prefix
  // tested includes the equals sign. The message does not repeat the argument, so the secret is
  // not echoed.
  for (const std::string& argument : request.arguments) {
    if (argument == "--secret" || argument.starts_with("--secret=")) {
      return service::OptionsError{
          "the secret is not taken on the command line, where every user of this machine can "
          "read it; set YX_QQBOT_SECRET, or give --secret-file FILE or \"secret = …\" in the "
          "--config file"};
    }
  }
  QqbotOptions options;
  Given given;
  const service::OptionsRead read =
      service::ReadOptions(kProgram, OptionTable(options, given, request.readFile), request);
  if (std::holds_alternative<service::HelpRequested>(read)) return service::HelpRequested{};
  if (const auto* error = std::get_if<service::OptionsError>(&read)) return *error;
  // The environment is only a fallback: a secret from the file or the config wins over it, even an
  // empty one, which then fails the check below.
  if (!given.secret) {
    const auto variable = request.variables.find(std::string(kSecretVariable));
    if (variable != request.variables.end()) options.secret = variable->second;
  }
  if (options.appId.empty()) {
    return service::OptionsError{"--app-id is needed: the bot's AppID from the QQ open platform"};
  }
  if (options.secret.empty()) {
    return service::OptionsError{
        "the bot's secret is needed: set YX_QQBOT_SECRET, or give --secret-file FILE or "
        "\"secret = …\" in the --config file"};
  }
  // True when exactly one of the two is set: --cert alone compares false with true and is refused,
  // while both or neither pass.
  if (options.certFile.empty() != options.keyFile.empty()) {
    return service::OptionsError{"--cert and --key go together"};
  }
  return options;
}

}  // namespace yx::qqbot
