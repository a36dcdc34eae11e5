// The console's small parts: escaping and form decoding, the access token kept only as a
// salted hash, and which addresses may be served without HTTPS.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "support/temp_dir.h"
#include "web/console_sessions.h"
#include "web/console_token.h"
#include "web/html_text.h"
#include "web/web_command.h"

namespace yx::web {
namespace {

TEST(HtmlTextTest, EscapesEveryCharacterThatCouldStartMarkup) {
  // Both kinds of quote are escaped, since an attribute may be written with either. The ampersand
  // is escaped once, and those of the new entities are left alone.
  EXPECT_EQ(Escape(R"(<a href="x" onclick='y'>&</a>)"),
            "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
  EXPECT_EQ(Escape("青云门"), "青云门");
}

TEST(HtmlTextTest, DecodesFormsAndKeepsMalformedEscapes) {
  // Three escaped bytes form one Chinese character and "+" is a space. Of two fields with the same
  // name the first counts. "%zz" is not hexadecimal and "%4" is cut short, so both stay as typed.
  const FormFields fields = ParseForm("q=%E9%9D%92+x&a=1&a=2&bad=%zz%4&empty=&flag");
  EXPECT_EQ(Field(fields, "q"), "青 x");
  EXPECT_EQ(Field(fields, "a"), "1");
  EXPECT_EQ(Field(fields, "bad"), "%zz%4");
  EXPECT_EQ(Field(fields, "empty"), "");
  EXPECT_EQ(Field(fields, "flag"), "");
  // A missing field reads the same as an empty one, so a caller of Field cannot tell them apart.
  EXPECT_EQ(Field(fields, "missing"), "");
  EXPECT_EQ(DecodeComponent(EncodeComponent("a b/青&=")), "a b/青&=");
  EXPECT_EQ(Grouped(1000000), "1,000,000");
  // The sign does not count as a digit when the groups of three are formed.
  EXPECT_EQ(Grouped(-1234), "-1,234");
  EXPECT_EQ(Grouped(999), "999");
}

TEST(ConsoleTokenTest, OnlyASaltedHashIsKept) {
  test::TempDir dir;
  const std::string path = dir.PathOf("config/yunxiu-admin/console-token");
  // The folders in the path do not exist yet in a fresh TempDir, so MakeToken has to create them.
  const std::optional<std::string> token = MakeToken(path);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), 64u);
  const std::optional<std::string> kept = dir.ReadFile("config/yunxiu-admin/console-token");
  ASSERT_TRUE(kept);
  // The plain token is returned to the caller and must not appear anywhere in the file.
  EXPECT_EQ(kept->find(*token), std::string::npos);
  const std::optional<TokenHash> hash = ReadTokenHash(path);
  ASSERT_TRUE(hash);
  EXPECT_TRUE(TokenMatches(*hash, *token));
  // The token without its first character, 63 of 64, must fail just as an empty one does.
  EXPECT_FALSE(TokenMatches(*hash, token->substr(1)));
  EXPECT_FALSE(TokenMatches(*hash, ""));
  // Another token made for the same file replaces the first.
  const std::optional<std::string> second = MakeToken(path);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *token);
  EXPECT_FALSE(TokenMatches(*ReadTokenHash(path), *token));
}

TEST(ConsoleSessionsTest, CookiesAreFoundByName) {
  EXPECT_EQ(CookieValue("a=1; yx_console=abc; b=2", kSessionCookie), "abc");
  // The whole name has to match: "xyx_console" merely ends with it.
  EXPECT_EQ(CookieValue("xyx_console=abc", kSessionCookie), "");
  EXPECT_EQ(CookieValue("", kSessionCookie), "");
  ConsoleSessions sessions;
  const std::optional<std::string> id = sessions.Open();
  ASSERT_TRUE(id);
  EXPECT_TRUE(sessions.CsrfOf(*id));
  sessions.Close(*id);
  // Closing a session ends its CSRF token too, so the old id finds nothing.
  EXPECT_FALSE(sessions.CsrfOf(*id));
}

TEST(WebOptionsTest, OnlyLoopbackIsServedInTheClearUnlessAskedFor) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
  };
  // Any 127.x address or ::1 passes in the clear. Other addresses need --insecure-remote, or a
  // certificate together with its key; a certificate alone is refused even on the default address.
  // A missing port, a port above 65535, a missing folder and an unknown option are refused as
  // well.
  const std::vector<Case> cases = {
      {{"web", "D"}, true},
      {{"web", "D", "--listen", "127.0.0.2:80"}, true},
      {{"web", "D", "--listen", "[::1]:8686"}, true},
      {{"web", "D", "--listen", "0.0.0.0:8686"}, false},
      {{"web", "D", "--listen", "192.168.1.2:8686"}, false},
      {{"web", "D", "--listen", "0.0.0.0:8686", "--insecure-remote"}, true},
      {{"web", "D", "--listen", "0.0.0.0:8686", "--cert", "c.pem", "--key", "k.pem"}, true},
      {{"web", "D", "--cert", "c.pem"}, false},
      {{"web", "D", "--listen", "localhost"}, false},
      {{"web", "D", "--listen", "127.0.0.1:99999"}, false},
      {{"web"}, false},
      {{"web", "D", "--what"}, false},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseWebOptions(c.arguments);
    EXPECT_EQ(std::holds_alternative<WebOptions>(parsed), c.accepted) << c.arguments.back();
  }
  const auto parsed = ParseWebOptions({"web", "D", "--listen", "[::1]:9000", "--open"});
  ASSERT_TRUE(std::holds_alternative<WebOptions>(parsed));
  // The brackets separate an IPv6 address from its port and are not part of the host.
  EXPECT_EQ(std::get<WebOptions>(parsed).listen.host, "::1");
  EXPECT_EQ(std::get<WebOptions>(parsed).listen.port, 9000);
  EXPECT_TRUE(std::get<WebOptions>(parsed).open);
}

}  // namespace
}  // namespace yx::web
