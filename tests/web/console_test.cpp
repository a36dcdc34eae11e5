// The console's handlers without a network or a browser: sign-in, the CSRF refusal, the
// security headers, escaping of what players typed, and each change made through the store
// (a grant beside another process playing in the folder, a review decision, a setting).
#include "web/console.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_manifest.h"
#include "backup/folder_copy.h"
#include "platform/sha256.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx::web {
namespace {

constexpr std::string_view kToken = "the-operators-token";
// Covers two places in a page: the script tag matters in plain text, and the quote with ">" would
// close an attribute value and its tag before the img begins.
constexpr std::string_view kHostile = "<script>alert(1)</script>\"><img src=x onerror=alert(2)>";

class ConsoleTest : public ::testing::Test {
 protected:
  // Seeds the folder that the tests calculate from: two registered players with 100 and 50
  // cultivation, player 1 as master, and one sect with a pending name. Changing a number here
  // changes expected results further down, such as 100 - 30 = 70 in the grant test.
  ConsoleTest() : store_(dir_.path()) {
    Store s = store_.Open();
    const auto put = [&](std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
      EXPECT_TRUE(s.Write(file, section, key, value));
    };
    EXPECT_TRUE(s.EnsureDirectory(files::kSettingsFolder));
    EXPECT_TRUE(s.EnsureDirectory(files::kSectFolder));
    put(files::kIds, files::kIdSection, "OPENID-ONE", "1");
    put(files::kIds, files::kIdSection, "openid-two", "2");
    put(files::kIds, files::kCounterSection, files::kCounterKey, "2");
    put(files::kCultivation, files::kCultivationSection, "1", "100");
    put(files::kCultivation, files::kCultivationSection, "2", "50");
    // Player 2 gets no entry for stones, so the grant test can show that 12 granted to a missing
    // entry gives 12.
    put(files::kStones, files::kStonesSection, "1", "7");
    put(files::kMaster, files::kMasterSection, files::kMasterKey, "OPENID-ONE");
    put(files::kSectInfo, files::kSectCountSection, files::kSectCountKey, "1");
    put(files::kSectInfo, "1", files::kSectIdKey, "1");
    put(files::kSectInfo, "1", files::kSectNameKey, "修仙宗门");
    put(files::kSectInfo, "1", files::kSectDescriptionKey, kHostile);
    put(files::kSectInfo, "1", files::kSectLeaderKey, "2");
    // A request list holds "sect:text" entries between bars. Taking out the one entry leaves "|",
    // which the approval test expects.
    put(files::kSectReview, files::kNameReviewSection, files::kRequestListKey, "|1:青云门|");
    put(files::kSectReview, files::kDescriptionReviewSection, files::kRequestListKey,
        "|1:" + std::string(kHostile) + "|");
    put(files::kSectReview, "1", files::kNameStateKey, sect_words::kPending);
    EXPECT_TRUE(s.Commit().ok);
  }

  // Built on first use, so a test can still commit settings before the console exists, as the
  // backup test does with its root. Later calls return the same Console, which a signed-in cookie
  // depends on. The grant log lies inside dir_, so dir_.Files() covers it too.
  Console& console() {
    if (!console_) {
      console_ = std::make_unique<Console>(
          store_, ConsoleOptions{HashToken(kToken, "salt"), false, dir_.PathOf("grants.log")});
    }
    return *console_;
  }

  HttpResponse Get(const std::string& target, const std::string& cookie = {}) {
    return console().Handle({"GET", target, cookie, ""});
  }
  HttpResponse Post(const std::string& target, const std::string& body,
                    const std::string& cookie = {}) {
    return console().Handle({"POST", target, cookie, body});
  }

  // Compares names exactly, case included, and returns the first match. A missing header gives an
  // empty string, in which a search for an expected part fails.
  static std::string Header(const HttpResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    return {};
  }

  // Signs in and keeps the cookie and the session's CSRF token.
  void SignIn() {
    const HttpResponse response = Post("/login", "token=" + std::string(kToken));
    ASSERT_EQ(response.status, 303u);
    const std::string cookie = Header(response, "Set-Cookie");
    // Cuts the attributes off: a browser sends back just "name=value", the part before the first
    // semicolon.
    cookie_ = cookie.substr(0, cookie.find(';'));
    const std::string page = Get("/settings", cookie_).body;
    const std::string marker = "name=\"csrf\" value=\"";
    const size_t at = page.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The token is taken from the form field of a real page, as a browser would send it, and is 64
    // characters long. An ASSERT that fails above leaves this helper but not the calling test.
    csrf_ = page.substr(at + marker.size(), 64);
  }

  // Opens a separate IniStore on the folder, so the value checked does not come through store_,
  // the instance handed to the console.
  std::string Read(std::string_view file, std::string_view section, std::string_view key) {
    IniStore reader(dir_.path());
    return reader.Open().Read(file, section, key);
  }

  // The order of these members matters. dir_ comes first because store_ is built from its path,
  // and destruction runs backwards: the console ends before the store, and the folder is removed
  // last.
  test::TempDir dir_;
  IniStore store_;
  std::unique_ptr<Console> console_;
  std::string cookie_;
  std::string csrf_;
};

TEST_F(ConsoleTest, EveryPageNeedsTheSessionAndEveryResponseCarriesThePolicy) {
  for (const std::string target :
       {"/", "/players", "/players/1", "/rankings", "/sects", "/settings", "/backups"}) {
    // No cookie is sent, so each page must answer with a redirect to the sign-in page, and the
    // policy header is checked on that redirect itself.
    const HttpResponse response = Get(target);
    EXPECT_EQ(response.status, 303u) << target;
    EXPECT_EQ(Header(response, "Location"), "/login") << target;
    EXPECT_NE(Header(response, "Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    EXPECT_NE(Header(response, "Content-Security-Policy").find("script-src 'self'"),
              std::string::npos);
  }
  // The sign-in page and its stylesheet must open without a session, or nobody could sign in. A
  // cookie with the right name but an unknown value counts as no session.
  EXPECT_EQ(Get("/login").status, 200u);
  EXPECT_EQ(Get("/static/console.css").status, 200u);
  EXPECT_EQ(Get("/", "yx_console=made-up").status, 303u);
}

TEST_F(ConsoleTest, TheTokenSignsInWithAStrictHttpOnlyCookie) {
  EXPECT_EQ(Post("/login", "token=wrong").status, 403u);
  EXPECT_EQ(Post("/login", "").status, 403u);
  const HttpResponse response = Post("/login", "token=" + std::string(kToken));
  EXPECT_EQ(response.status, 303u);
  const std::string cookie = Header(response, "Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  // The cookie must really open a page: 200 here, where a request without a session gets 303.
  EXPECT_EQ(Get("/", cookie.substr(0, cookie.find(';'))).status, 200u);
}

TEST_F(ConsoleTest, NoChangeWithoutTheSessionAndItsCsrfToken) {
  SignIn();
  struct Case {
    std::string target, body;
  };
  const std::vector<Case> changes = {
      {"/players/1/grant", "kind=cultivation&amount=5"},
      {"/sects/approve", "kind=name&sect=1"},
      {"/settings", "name=bound0&value=1"},
      {"/logout", ""},
  };
  // Taken after SignIn, so that the comparison at the end covers just the refused requests. It
  // holds every file's bytes, so a write anywhere in the folder would show.
  const std::map<std::string, std::string> before = dir_.Files();
  for (const Case& change : changes) {
    // Three tries for each change: no cookie, the cookie without a token, and the cookie with a
    // token of the usual length that is not the session's. Each must give 403.
    EXPECT_EQ(Post(change.target, change.body).status, 403u) << change.target;
    EXPECT_EQ(Post(change.target, change.body, cookie_).status, 403u) << change.target;
    EXPECT_EQ(Post(change.target, change.body + "&csrf=" + std::string(64, '0'), cookie_).status,
              403u)
        << change.target;
  }
  EXPECT_EQ(dir_.Files(), before);
  // /logout was among the refused changes, so the session must still open a page.
  EXPECT_EQ(Get("/", cookie_).status, 200u) << "still signed in";
}

TEST_F(ConsoleTest, WhatPlayersTypedShowsAsText) {
  SignIn();
  // Lets the console's background work finish before the page is fetched, so the result does not
  // depend on timing.
  console().WaitForBackground();
  const std::string page = Get("/sects", cookie_).body;
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  // The two checks above would also pass on a page that left the text out; this one requires it to
  // be there in escaped form.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&gt;&lt;img src=x"),
            std::string::npos);
  // The query decodes to "<script>", which the page puts back into the search box, so here the
  // escaping has to hold inside an attribute value.
  const std::string search = Get("/players?q=%3Cscript%3E", cookie_).body;
  EXPECT_EQ(search.find("<script>"), std::string::npos);
  EXPECT_NE(search.find("value=\"&lt;script&gt;\""), std::string::npos);
}

TEST_F(ConsoleTest, PagesShowWhatTheFilesHold) {
  SignIn();
  console().WaitForBackground();
  EXPECT_NE(Get("/", cookie_).body.find("OPENID-ONE（玩家ID <a href=\"/players/1\">1</a>）"),
            std::string::npos);
  // A part of the open id is enough to find a player: "two" matches openid-two and leaves the
  // other one out.
  const std::string search = Get("/players?q=two", cookie_).body;
  EXPECT_NE(search.find("openid-two"), std::string::npos);
  EXPECT_EQ(search.find("OPENID-ONE"), std::string::npos);
  EXPECT_NE(Get("/players?q=one", cookie_).body.find("OPENID-ONE"), std::string::npos)
      << "open ids are found regardless of ASCII letter case";
  const std::string rankings = Get("/rankings", cookie_).body;
  // Compares positions in the page text: the row with 100 cultivation has to come before the row
  // with 50.
  EXPECT_LT(rankings.find("<td>1</td><td><a href=\"/players/1\">1</a></td><td>100</td>"),
            rankings.find("<td>2</td><td><a href=\"/players/2\">2</a></td><td>50</td>"));
  EXPECT_EQ(Get("/players/1", cookie_).status, 200u);
  // Only ids 1 and 2 are registered in the fixture, so player 3 answers 404 just as an unknown
  // path does.
  EXPECT_EQ(Get("/players/3", cookie_).status, 404u);
  EXPECT_EQ(Get("/nowhere", cookie_).status, 404u);
}

TEST_F(ConsoleTest, AGrantChangesTheFilesAsTheMastersGrantAndIsLogged) {
  SignIn();
  const HttpResponse grant =
      Post("/players/1/grant", "kind=cultivation&amount=-30&csrf=" + csrf_, cookie_);
  EXPECT_EQ(grant.status, 303u);
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "1"), "70");
  // The POST answers with a redirect, and the page it leads to carries the reply. A negative
  // amount is worded as a deduction of 30, without the sign, while the log line below keeps "-30".
  EXPECT_NE(Get(Header(grant, "Location"), cookie_).body.find("┃已给ID：1\r\n┃扣除了30点修为"),
            std::string::npos);
  Post("/players/2/grant", "kind=stones&amount=12&csrf=" + csrf_, cookie_);
  EXPECT_EQ(Read(files::kStones, files::kStonesSection, "2"), "12");
  const std::optional<std::string> log = dir_.ReadFile("grants.log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("玩家ID 1\t修为 -30\n"), std::string::npos);
  EXPECT_NE(log->find("玩家ID 2\t灵石 12\n"), std::string::npos);
}

TEST_F(ConsoleTest, ARefusedGrantWritesNothing) {
  SignIn();
  const std::map<std::string, std::string> before = dir_.Files();
  // Letters after the digits, an empty amount and an unknown kind. A refusal answers 303 just as a
  // success does, so the status proves nothing here and the unchanged files, grant log included,
  // are the real check.
  for (const std::string body :
       {"kind=cultivation&amount=12abc", "kind=cultivation&amount=", "kind=everything&amount=5"}) {
    EXPECT_EQ(Post("/players/1/grant", body + "&csrf=" + csrf_, cookie_).status, 303u);
  }
  // Player 9 is not registered, so a well-formed grant must not create entries for that id.
  EXPECT_EQ(Post("/players/9/grant", "kind=cultivation&amount=5&csrf=" + csrf_, cookie_).status,
            303u);
  EXPECT_EQ(dir_.Files(), before);
}

TEST_F(ConsoleTest, AReviewIsApprovedAsTheMastersApproval) {
  SignIn();
  EXPECT_EQ(Post("/sects/approve", "kind=name&sect=1&csrf=" + csrf_, cookie_).status, 303u);
  // The requested name replaces the seeded one, the state goes from pending to approved, and the
  // request leaves the list. All three have to change together.
  EXPECT_EQ(Read(files::kSectInfo, "1", files::kSectNameKey), "青云门");
  EXPECT_EQ(Read(files::kSectReview, "1", files::kNameStateKey), sect_words::kApproved);
  EXPECT_EQ(Read(files::kSectReview, files::kNameReviewSection, files::kRequestListKey), "|");
  // Nothing pending any more: the second decision changes nothing and says so.
  const HttpResponse again = Post("/sects/approve", "kind=name&sect=1&csrf=" + csrf_, cookie_);
  EXPECT_NE(Get(Header(again, "Location"), cookie_).body.find("该宗门没有名称待审核"),
            std::string::npos);
}

TEST_F(ConsoleTest, SettingsAreSavedAsTypedWithTheWindowsWarnings) {
  SignIn();
  const HttpResponse saved = Post("/settings", "name=bound0&value=9000&csrf=" + csrf_, cookie_);
  EXPECT_EQ(Read(files::kPracticeReward, files::kPracticeRewardSection, files::kRewardLowKey),
            "9000");
  Post("/settings", "name=bound1&value=6000&csrf=" + csrf_, cookie_);
  const std::string page = Get("/settings", cookie_).body;
  // A lower bound of 9000 above an upper bound of 6000 is still saved; the page warns about it
  // instead of refusing it.
  EXPECT_NE(page.find("获得修为下限 9000 大于获得修为上限 6000"), std::string::npos);
  Post("/settings", "name=backup&value=真&csrf=" + csrf_, cookie_);
  EXPECT_EQ(Read(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey), "真");
  Post("/settings", "name=keep-days&value=7&csrf=" + csrf_, cookie_);
  EXPECT_EQ(Read(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey), "7");
  // The master as yunxiu-admin master writes him: a registered id, spelled as registered.
  Post("/settings", "name=master&value=openid-one&csrf=" + csrf_, cookie_);
  EXPECT_EQ(Read(files::kMaster, files::kMasterSection, files::kMasterKey), "OPENID-ONE");
  Post("/settings", "name=master&value=nobody&csrf=" + csrf_, cookie_);
  // "nobody" is not a registered open id, so the earlier master stays.
  EXPECT_EQ(Read(files::kMaster, files::kMasterSection, files::kMasterKey), "OPENID-ONE");
  Post("/settings", "name=backup&value=maybe&csrf=" + csrf_, cookie_);
  // A value the switch does not accept leaves the earlier one in place.
  EXPECT_EQ(Read(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey), "真");
}

TEST_F(ConsoleTest, EachBackupIsShownWholeDamagedOrIncompleteByItsManifest) {
  // A second folder, so the backups lie outside the data folder they belong to.
  test::TempDir backups;
  {
    // The root is committed before SignIn creates the console, and this Store ends with the block.
    Store s = store_.Open();
    ASSERT_TRUE(s.Write(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey,
                        backups.PathOf("root")));
    ASSERT_TRUE(s.Commit().ok);
  }
  const std::string copyName = FolderName(dir_.path());
  const std::string bytes = "[修为]\r\n1=100\r\n";
  // Writes one backup hour. The manifest describes `bytes` whatever is stored, so passing a
  // different `held` makes a damaged copy, and leaving the manifest out makes an incomplete one.
  const auto copy = [&](const std::string& hour, bool manifest, const std::string& held) {
    const std::string hourFolder = "root/2024-10-7/" + hour;
    backups.WriteFile(hourFolder + "/" + copyName + "/玩家修为.ini", held);
    if (manifest) {
      ASSERT_TRUE(WriteManifest(
          backups.PathOf(hourFolder),
          {copyName, "2024-10-07 09:15:00", {{"玩家修为.ini", bytes.size(), Sha256Hex(bytes)}}}));
    }
  };
  copy("9：00", true, bytes);
  // "1=999" is as long as "1=100", so the size still agrees with the manifest and just the hash
  // gives the damage away.
  copy("10：00", true, "[修为]\r\n1=999\r\n");
  copy("11：00", false, bytes);
  SignIn();
  console().WaitForBackground();
  const std::string page = Get("/backups", cookie_).body;
  const size_t incomplete = page.find("11：00</td><td><span class=\"bad\">不完整</span>");
  const size_t damaged = page.find("10：00</td><td><span class=\"bad\">已损坏</span>");
  const size_t whole = page.find("9：00</td><td><span class=\"good\">完整</span>");
  ASSERT_NE(incomplete, std::string::npos) << page;
  ASSERT_NE(damaged, std::string::npos);
  ASSERT_NE(whole, std::string::npos);
  // Sorted as text, "9：00" would come before both others in descending order. Expecting 11, 10, 9
  // shows that hours are compared as numbers.
  EXPECT_LT(incomplete, damaged) << "newest first";
  EXPECT_LT(damaged, whole);
  EXPECT_NE(page.find("yunxiu-admin restore"), std::string::npos);
}

// The console is a process of its own beside a door playing in the folder: every grant and
// every command of the other process stands afterwards, none lost or torn.
TEST_F(ConsoleTest, GrantsBesideAnotherProcessPlayingInTheFolder) {
  constexpr int kSenders = 40;
  constexpr int kGrants = 40;
  SignIn();
  const std::string writer = test::ProgramBesideThisOne("folder_writer");
  // The other program gets the folder, a prefix for its open ids and the number of senders. The
  // prefix is how its players are told from the seeded ones below.
  test::ChildProcess other(writer, {dir_.path(), "beside-", std::to_string(kSenders)});
  ASSERT_TRUE(other.started()) << writer;
  for (int i = 0; i < kGrants; ++i) {
    EXPECT_EQ(Post("/players/1/grant", "kind=cultivation&amount=1&csrf=" + csrf_, cookie_).status,
              303u);
  }
  // Waits for the other process before reading, so that the counts below are final; an exit code
  // other than 0 fails the test.
  EXPECT_EQ(other.Wait(), 0);
  // Each grant adds 1 to the seeded 100, so 40 grants must give 140. If one process overwrote the
  // other's change, the sum would fall short.
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "1"),
            std::to_string(100 + kGrants));
  IniStore reader(dir_.path());
  Store s = reader.Open();
  std::vector<std::string> besides;
  s.ForEachEntry(files::kIds, files::kIdSection, [&](std::string_view key, std::string_view id) {
    if (key.starts_with("beside-")) besides.emplace_back(id);
  });
  // One id for each sender: a lost registration would leave fewer than 40. This must hold before
  // the loop, which would pass on an empty list.
  ASSERT_EQ(besides.size(), static_cast<size_t>(kSenders));
  for (const std::string& id : besides) {
    // A new player starts with 0 cultivation, so a value above 0 shows that more than the
    // registration was kept.
    EXPECT_GT(s.ReadInt64(files::kCultivation, files::kCultivationSection, id), 0) << id;
  }
}

}  // namespace
}  // namespace yx::web
