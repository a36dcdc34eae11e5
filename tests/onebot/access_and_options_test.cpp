/*
 * Pins down the decisions the OneBot service takes around a connection: whether a token admits a
 * client, which options result from the command line, a config file and an environment variable,
 * which hosts count as loopback, and how long to wait before a retry. The option tests go through
 * two helpers, one for input that must parse and one for the error text. Both pass the same
 * in-memory config reader, so no test touches the disk or the real environment.
 */
#include <gtest/gtest.h>

#include "onebot/access_token.h"
#include "onebot/connector.h"
#include "onebot/service_options.h"

namespace yx::onebot {
namespace {

TEST(CheckAccess, HeaderOrQueryTokenMissingOrWrong) {
  struct Case {
    const char* authorization;
    const char* target;
    Access access;
  };
  // An empty token and an unknown scheme such as Basic count as missing, not wrong, while a token
  // that is one letter short is wrong. The query value is percent-decoded before comparison: %63
  // is "c", so s3%63ret matches s3cret.
  const Case cases[] = {
      {"", "/onebot/v11/ws", Access::kMissing},
      {"Bearer ", "/", Access::kMissing},
      {"Bearer s3cret", "/", Access::kAllowed},
      {"Token s3cret", "/", Access::kAllowed},
      {"Bearer s3cre", "/", Access::kWrong},
      {"Basic czNjcmV0", "/", Access::kMissing},
      {"", "/ws?access_token=s3cret", Access::kAllowed},
      {"", "/ws?a=1&access_token=s3%63ret", Access::kAllowed},
      {"", "/ws?access_token=wrong", Access::kWrong},
      {"Bearer wrong", "/ws?access_token=s3cret", Access::kWrong},  // the header decides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckAccess("s3cret", c.authorization, c.target), c.access)
        << c.authorization << " " << c.target;
  }
  // With no token configured there is nothing to compare, so a client without one is let in.
  EXPECT_EQ(CheckAccess("", "", "/"), Access::kAllowed);
  EXPECT_EQ(TargetPath("/ws?access_token=x"), "/ws");
}

// Stands in for reading a file; nullopt means the file cannot be read. The text mixes a comment,
// both line endings and a bare flag, so a stray carriage return left in the port would show.
std::optional<std::string> ConfigFile(const std::string& path) {
  if (path != "yx.conf") return std::nullopt;
  return "# settings\nlisten = 0.0.0.0:6701\r\nconnect = ws://10.0.0.2:3001/\ntoken = t1\n"
         "send-interval = 1500\nverbose\n";
}

// For input that must parse. On an error the message is reported first, then std::get throws and
// ends the test.
ServiceOptions Parsed(std::vector<std::string> args, std::optional<std::string> variable = {}) {
  std::map<std::string, std::string> variables;
  if (variable) variables[std::string(kTokenVariable)] = *variable;
  auto parsed = ParseServiceOptions({std::move(args), std::move(variables), &ConfigFile});
  if (auto* error = std::get_if<OptionsError>(&parsed)) ADD_FAILURE() << error->message;
  return std::get<ServiceOptions>(parsed);
}

// Returns "" when parsing gives no error, so comparing with "" checks acceptance.
std::string Error(std::vector<std::string> args) {
  auto parsed = ParseServiceOptions({std::move(args), {}, &ConfigFile});
  auto* error = std::get_if<OptionsError>(&parsed);
  return error ? error->message : "";
}

TEST(ParseServiceOptions, DefaultsModesAndTheConfigFile) {
  const ServiceOptions defaults = Parsed({});
  EXPECT_TRUE(defaults.listen);
  EXPECT_EQ(defaults.listenHost, "127.0.0.1");
  EXPECT_EQ(defaults.listenPort, 6700);
  EXPECT_EQ(defaults.dataFolder, "插件数据/云岫问道录");
  EXPECT_EQ(defaults.sendInterval.count(), 0);

  // Covers both spellings of the option. The brackets around an IPv6 host are dropped, and a bare
  // host gets port 80 and path "/".
  const ServiceOptions forward = Parsed({"--connect", "ws://[::1]:3001/ws", "--connect=ws://h"});
  EXPECT_FALSE(forward.listen);  // only --connect: no listening
  ASSERT_EQ(forward.connect.size(), 2u);
  EXPECT_EQ(forward.connect[0].host, "::1");
  EXPECT_EQ(forward.connect[0].port, "3001");
  EXPECT_EQ(forward.connect[0].path, "/ws");
  EXPECT_EQ(forward.connect[1].port, "80");
  EXPECT_EQ(forward.connect[1].path, "/");

  // The token is given three times: t1 in the file, t2 as an argument, t3 in the variable. Connect
  // targets add up instead of replacing each other, one from the file and one from here.
  const ServiceOptions file =
      Parsed({"--config", "yx.conf", "--token", "t2", "--connect", "ws://b:1/"}, "t3");
  EXPECT_TRUE(file.listen);
  EXPECT_EQ(file.listenHost, "0.0.0.0");
  EXPECT_EQ(file.listenPort, 6701);
  EXPECT_EQ(file.token, "t2");  // the command line wins
  EXPECT_EQ(file.connect.size(), 2u);
  EXPECT_EQ(file.sendInterval.count(), 1500);
  EXPECT_TRUE(file.verbose);

  EXPECT_EQ(Parsed({}, "from-env").token, "from-env");
}

TEST(ParseServiceOptions, RefusesWhatItCannotServe) {
  // Listening beyond loopback needs a token; localhost does not.
  EXPECT_NE(Error({"--listen", "0.0.0.0:6700"}).find("without an access token"), std::string::npos);
  EXPECT_EQ(Error({"--listen", "0.0.0.0:6700", "--token", "t"}), "");
  EXPECT_EQ(Error({"--listen", "localhost:1"}), "");
  // Among these, 70000 is above the highest port, 65535, and --data lacks its value.
  for (std::vector<std::string> bad :
       std::vector<std::vector<std::string>>{{"--listen", "6700"},
                                             {"--listen", "h:70000"},
                                             {"--connect", "wss://h/"},
                                             {"--send-interval", "-1"},
                                             {"--data"},
                                             {"--bogus", "1"},
                                             {"--config", "missing"},
                                             {"extra"}}) {
    EXPECT_NE(Error(bad), "") << bad[0];
  }
  EXPECT_TRUE(
      std::holds_alternative<HelpRequested>(ParseServiceOptions({{"--help"}, {}, &ConfigFile})));
}

TEST(IsLoopbackHost, OnlyThisMachine) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"0.0.0.0", "::", "192.168.1.2", "127.0.0", "127.0.0.256", "a.local"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

TEST(RetryPause, DoublesFromOneSecondToThirtyWithJitter) {
  using std::chrono::milliseconds;
  EXPECT_EQ(RetryPause(0, 0.5), milliseconds(1000));
  EXPECT_EQ(RetryPause(1, 0.5), milliseconds(2000));
  EXPECT_EQ(RetryPause(4, 0.5), milliseconds(16000));
  EXPECT_EQ(RetryPause(5, 0.5), milliseconds(30000));
  EXPECT_EQ(RetryPause(50, 1.0), milliseconds(30000));
  EXPECT_EQ(RetryPause(0, 0.0), milliseconds(800));
  EXPECT_EQ(RetryPause(0, 0.999), milliseconds(1199));
}

}  // namespace
}  // namespace yx::onebot
