// Platform events: the friend welcome and the compensation button, which shares its record
// with the command 领取补偿.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "routing/expected_replies.h"
#include "routing/router_fixture.h"
#include "routing/welcome_settings.h"
#include "world/compensation_files.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx {
namespace {

using test::AnswerCall;
using test::ClaimSuccess;
using test::DirectCall;
using test::GroupCall;
using test::HostCall;
using test::kAlreadyClaimedText;
using test::kInitialisingText;
using test::kSaveFailedText;
using test::MarkdownCall;

class EventRouter : public test::RouterFixture {
 protected:
  // The folders the plug-in's Enable creates.
  EventRouter() {
    dir_.MakeDirectory("修仙补偿");
    dir_.MakeDirectory("修仙设置");
  }

  // Sends a button press in group g1. A test that presses twice passes a second interaction id, so
  // that it can tell which press was answered.
  void Press(const std::string& user, const std::string& button = "领取补偿",
             const std::string& interaction = "x1") {
    RouteEvent(ctx_, "INTERACTION_CREATE", "g1", user, interaction, button);
  }
};

// A flat list of names and values in turn. The line break and the space at the end of each value
// are part of the text compared.
const std::vector<std::string> kWelcomeParams = {
    "title", "一起来玩修仙吖！\r\n ",
    "data1", "欢迎来到修仙世界\r\n ",
    "data2", "点击下方按钮，一起来玩修仙吧\r\n ",
};

TEST_F(EventRouter, FriendAddSendsTheWelcomeWithTheBuiltInIds) {
  // The event carries no group, so the welcome goes to the user.
  RouteEvent(ctx_, "FRIEND_ADD", "", "u1", "", "");
  EXPECT_EQ(host_.Take(),
            std::vector<HostCall>{MarkdownCall("u1", "yunxiu_welcome", kWelcomeParams,
                                               "{\"id\":\"yunxiu_welcome_keyboard\"}")});
  EXPECT_FALSE(dir_.Exists(files::kDeployment));  // read, never created
  EXPECT_FALSE(dir_.Exists(files::kIds));         // a welcome registers nobody
}

TEST_F(EventRouter, FriendAddUsesTheDeploymentIds) {
  struct Case {
    std::string file;  // 部署.ini as the operator wrote it (GBK)
    std::string templateId;
    std::string keyboard;
  };
  // Each id falls back on its own: the second row sets only the keyboard, and the third leaves the
  // template empty. A quote in the keyboard id would break the JSON it is placed in, so the
  // built-in id is used there too.
  const Case cases[] = {
      {"[部署]\r\n欢迎模板ID=102_7\r\n欢迎按钮ID=102_8\r\n", "102_7", "{\"id\":\"102_8\"}"},
      {"[部署]\r\n欢迎按钮ID=kb\r\n", "yunxiu_welcome", "{\"id\":\"kb\"}"},
      {"[部署]\r\n欢迎模板ID=\r\n欢迎按钮ID=a\"b\r\n", "yunxiu_welcome",
       "{\"id\":\"yunxiu_welcome_keyboard\"}"},
  };
  // The same context serves all rows, so the file must be read again for each event: an operator's
  // change takes effect without a restart.
  for (const Case& c : cases) {
    dir_.WriteFile(files::kDeployment, platform::Utf8ToGbk(c.file));
    RouteEvent(ctx_, "FRIEND_ADD", "", "u1", "", "");
    const std::vector<HostCall> calls = host_.Take();
    ASSERT_EQ(calls.size(), 1u) << c.file;
    EXPECT_EQ(calls[0].extra, c.templateId) << c.file;
    EXPECT_EQ(calls[0].text, c.keyboard) << c.file;
  }
}

// Event and button names must match exactly: lower case or a trailing space is enough to be
// ignored, and an ignored event registers nobody.
TEST_F(EventRouter, OtherEventsAndButtonsAreIgnored) {
  RouteEvent(ctx_, "GROUP_ADD_ROBOT", "g1", "u1", "x1", "领取补偿");
  RouteEvent(ctx_, "friend_add", "g1", "u1", "x1", "");
  Press("u1", "签到");
  Press("u1", "领取补偿 ");
  EXPECT_TRUE(host_.Take().empty());
  EXPECT_FALSE(dir_.Exists(files::kIds));
}

TEST_F(EventRouter, ButtonRegistersANewUserThenGrants) {
  // Takes ID 1, so that the button's user must become 2 and a wrong ID would show in the entries
  // below. This message itself sends nothing.
  RouteGroupMessage(ctx_, "g1", "u0", "m1", "你好");  // player 1
  Press("u1");
  // The order matters: the notice about registering, the answer to the press with code 0, then the
  // success text. A press has no message to reply to, hence the message id 0.
  EXPECT_EQ(host_.Take(),
            (std::vector<HostCall>{GroupCall("g1", std::string(kInitialisingText), "0"),
                                   AnswerCall("x1", 0), GroupCall("g1", ClaimSuccess("2"), "0")}));
  EXPECT_EQ(Get(files::kIds, files::kIdSection, "u1"), "2");
  EXPECT_EQ(Get(files::kIds, files::kCounterSection, files::kCounterKey), "2");
  EXPECT_EQ(Get(files::kPracticeCooldown, "修炼CD", "2"), "0");
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "2"), "588888");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "2"), "888888");
  EXPECT_EQ(Get(files::kCompensation, "修仙补偿", "2"), "已领取");
}

TEST_F(EventRouter, ASecondPressIsAnsweredThreeAndSendsNothing) {
  Press("u1");
  host_.Take();
  Press("u1", "领取补偿", "x2");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{AnswerCall("x2", 3)});
  // Still the amount of a single grant; a second one would have doubled it.
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "1"), "588888");
}

// Both ways of claiming share one record, so whichever comes second is refused: the button with
// code 3, the command with a text.
TEST_F(EventRouter, CommandThenButtonAndButtonThenCommand) {
  RouteDirectMessage(ctx_, "u1", "m1", "领取补偿");
  host_.Take();
  Press("u1");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{AnswerCall("x1", 3)});

  Press("u2");
  host_.Take();
  RouteGroupMessage(ctx_, "g1", "u2", "m2", "领取补偿");
  EXPECT_EQ(host_.Take(), std::vector<HostCall>{
                              GroupCall("g1", "\r\n" + std::string(kAlreadyClaimedText), "m2")});
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "2"), "888888");
}

TEST_F(EventRouter, ButtonFromAUserTheRegistryCannotKeyIsIgnored) {
  // Neither id can serve as a key in an ini file: one is empty, and the other would be cut at its
  // equals sign when read back.
  for (std::string user : {"", "a=b"}) Press(user);
  EXPECT_TRUE(host_.Take().empty());
  EXPECT_FALSE(dir_.Exists(files::kIds));
}

TEST_F(EventRouter, AClaimThatCannotBeSavedIsNotAnswered) {
  // The hook returns false for the compensation file alone, so only that write fails.
  data_.SetWriteFault([](const std::string& file) { return file != files::kCompensation; });
  Press("u1");
  const std::vector<HostCall> calls = host_.Take();
  // Only the log entry and the failure text are sent. The press gets no answer code, and the
  // registering notice is held back as well.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "log");
  EXPECT_EQ(calls[1], GroupCall("g1", std::string(kSaveFailedText), "0"));
  data_.SetWriteFault(nullptr);
  // The new user's registration is dropped together with the failed claim, so no half-finished
  // player stays behind.
  EXPECT_FALSE(dir_.Exists(files::kIds));
}

}  // namespace
}  // namespace yx
