// yunxiu-qqbot's options: where the secret may come from, and what is refused.
#include "qqbot/qqbot_options.h"

#include <gtest/gtest.h>

namespace yx::qqbot {
namespace {

// Takes the place of the disk: two known paths have contents and any other path is unreadable,
// which is how "missing" fails below. The secret file ends in \r\n, so the test also shows that
// the line ending is stripped.
std::optional<std::string> ReadFixture(const std::string& path) {
  if (path == "secret.txt") return std::string("file-secret\r\n");
  if (path == "bot.conf")
    return std::string("app-id = 102\nsecret = conf-secret\nlisten = 0.0.0.0:8443\n");
  return std::nullopt;
}

std::variant<QqbotOptions, service::HelpRequested, service::OptionsError> Parse(
    std::vector<std::string> arguments, std::map<std::string, std::string> variables = {}) {
  service::OptionsRequest request;
  request.arguments = std::move(arguments);
  request.variables = std::move(variables);
  // The parser reads files only through this function pointer here, so no real file is needed.
  request.readFile = &ReadFixture;
  return ParseQqbotOptions(request);
}

TEST(QqbotOptions, TheSecretComesFromTheVariableAFileOrTheConfig) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    std::string secret;
  };
  // The variable is used when nothing else names a secret. In the second and third cases it is set
  // as well, yet the secret file and the config file win over it.
  const Case cases[] = {
      {{"--app-id", "1"}, {{"YX_QQBOT_SECRET", "env-secret"}}, "env-secret"},
      {{"--app-id", "1", "--secret-file", "secret.txt"},
       {{"YX_QQBOT_SECRET", "env"}},
       "file-secret"},
      {{"--config", "bot.conf"}, {{"YX_QQBOT_SECRET", "env"}}, "conf-secret"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.arguments, c.variables);
    const auto* options = std::get_if<QqbotOptions>(&parsed);
    ASSERT_NE(options, nullptr) << c.arguments.back();
    EXPECT_EQ(options->secret, c.secret);
  }
  const auto configured = Parse({"--config", "bot.conf", "--listen", "127.0.0.1:8080"});
  ASSERT_TRUE(std::holds_alternative<QqbotOptions>(configured));
  EXPECT_EQ(std::get<QqbotOptions>(configured).appId, "102");
  EXPECT_EQ(std::get<QqbotOptions>(configured).listenHost, "127.0.0.1");
  EXPECT_EQ(std::get<QqbotOptions>(configured).apiBase, "https://api.sgroup.qq.com");
}

TEST(QqbotOptions, Refusals) {
  // Given to the cases that test something else, so that a lacking secret cannot be the reason for
  // their refusal.
  const std::map<std::string, std::string> secret = {{"YX_QQBOT_SECRET", "s"}};
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    std::string says;
  };
  // A secret on the command line is refused in both spellings, as a separate argument and after an
  // equals sign. A certificate without its key is refused as well, as are an API base with another
  // scheme and a path without its leading slash.
  const Case cases[] = {
      {{"--app-id", "1", "--secret", "visible"}, {}, "not taken on the command line"},
      {{"--app-id", "1", "--secret=visible"}, {}, "not taken on the command line"},
      {{"--app-id", "1"}, {}, "secret is needed"},
      {{}, secret, "--app-id is needed"},
      {{"--app-id", "1", "--secret-file", "missing"}, {}, "cannot read the secret file missing"},
      {{"--app-id", "1", "--cert", "c.pem"}, secret, "--cert and --key go together"},
      {{"--app-id", "1", "--api-base", "ftp://x"}, secret, "expected https://"},
      {{"--app-id", "1", "--path", "hook"}, secret, "starts with /"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.arguments, c.variables);
    const auto* error = std::get_if<service::OptionsError>(&parsed);
    ASSERT_NE(error, nullptr) << c.says;
    EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    // "visible" is the secret passed in the first two cases; the error must not repeat it, since
    // messages may end up in logs.
    EXPECT_EQ(error->message.find("visible"), std::string::npos) << error->message;
  }
}

}  // namespace
}  // namespace yx::qqbot
