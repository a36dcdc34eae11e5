// The router's multi-message blocks and the grants' argument pieces, driven with recording
// handlers so that what each block hands to its handlers is visible.
#include "routing/command_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cultivation/breakthrough_refusals.h"
#include "ladder/realm_ladder.h"
#include "routing/chat.h"
#include "routing/recording_sender.h"
#include "support/store_fixture.h"
#include "world/player_files.h"

namespace yx {
namespace {

using test::GroupCall;
using test::HostCall;
using test::kPathPrompt;

// Normal path, one-key: the rate reads 未知 instead of a number, while a single breakthrough on the
// same path shows the figure from BreakthroughStatus.
constexpr std::string_view kOneKeyNormalText =
    "────────────\r\n"
    "┃正在一键突破中...\r\n"
    "┃突破概率：未知\r\n"
    "────────────";

constexpr std::string_view kOneKeyUnlimitedText =
    "────────────\r\n"
    "┃正在一键突破中...\r\n"
    "┃突破概率：60%\r\n"
    "────────────";

constexpr std::string_view kBreakthroughUnlimitedText =
    "────────────\r\n"
    "┃正在突破中...\r\n"
    "┃突破概率：60%\r\n"
    "────────────";

// The status of a single breakthrough on the normal path, where the rate changes with the realm:
// BreakthroughStatus(100) ends its last text line in 100%.
std::string BreakthroughStatus(int rate) {
  return "────────────\r\n┃正在突破中...\r\n┃突破概率：" + std::to_string(rate) +
         "%\r\n────────────";
}

// What the recording handlers were called with, in order.
std::vector<std::string> handlerCalls;

// Records the player and the master it was given. The fixed reply lets a test tell the handler's
// message from the status line the block sends itself.
std::string RecordBreakthrough(Store&, const std::string& p, const std::string& m) {
  handlerCalls.push_back("Breakthrough " + p + " " + m);
  return "突破结果";
}
// An empty return lets the duel go on and any other text is the refusal. Only opponent 99 is
// refused here, so a test picks the outcome through the argument.
std::string RecordCheck(Store&, const std::string& p, const std::string& a, const std::string& m) {
  handlerCalls.push_back("CheckDuel " + p + " " + a + " " + m);
  return a == "99" ? "对方不存在" : "";
}
std::string RecordAnnounce(Store&, const std::string& p, const std::string& a,
                           const std::string& m) {
  handlerCalls.push_back("AnnounceDuel " + p + " " + a + " " + m);
  return "宣战";
}
std::string RecordResolve(Store&, const std::string& p, const std::string& a,
                          const std::string& m) {
  handlerCalls.push_back("ResolveDuel " + p + " " + a + " " + m);
  return "胜负";
}
// Grants only when a master is set and the caller is that master; an empty master matches nobody,
// not even an empty player. The amount is recorded after parsing, so a test sees the number and
// not the typed text.
std::string RecordGrant(Store&, const std::string& target, int64_t amount, const std::string& p,
                        const std::string& m) {
  handlerCalls.push_back("Grant " + target + " " + std::to_string(amount) + " " + p + " " + m);
  return !m.empty() && p == m ? "已赐" : "你没有权限";
}

class CommandBlocks : public test::StoreFixture {
 protected:
  // handlerCalls is a global that outlives a test, and each test gets a new fixture, so clearing
  // it here keeps one test's calls out of the next.
  CommandBlocks() { handlerCalls.clear(); }

  // Writes both entries a chosen path consists of: the flag 真 and the direction. The direction
  // alone still leaves the player at the prompt.
  void ChoosePath(std::string_view path) {
    Set(files::kPathChoice, "3", "已选择", "真");
    Set(files::kPathChoice, "3", "修炼方向", path);
  }

  // Runs the block for player 3 (the master is 1 unless given) in a group and returns what it
  // sent, in order.
  template <typename Block>
  std::vector<HostCall> RunBlock(Block block, std::string a = "", std::string m = "1",
                                 std::string p = "3", std::string_view word = "") {
    // The store is opened for this one run and released on return, so a test can call Set between
    // runs. Mind the order: CommandCall takes player, master, argument, while RunBlock's
    // parameters come as argument, master, player.
    Store store = data_.Open();
    Chat chat(ChatKind::kGroup, "g1", "m1", host_);
    CommandCall call{store, p, m, a, word, chat};
    block(call);
    return host_.Take();
  }

  // Shared by all runs of a test. RunBlock empties it with Take, so each result holds only the
  // messages of its own run.
  test::RecordingSender host_;
};

// These wrappers bind the recorders to each block, which leaves the single CommandCall parameter
// that RunBlock expects.
auto Breakthrough = [](CommandCall& c) { BreakthroughBlock(c, RecordBreakthrough); };
auto OneKey = [](CommandCall& c) { OneKeyBreakthroughBlock(c, RecordBreakthrough); };
auto Duel = [](CommandCall& c) { DuelBlock(c, RecordCheck, RecordAnnounce, RecordResolve); };
auto Grant = [](CommandCall& c) { GrantBlock(c, RecordGrant); };

// Group g1 and message m1 must match the Chat built in RunBlock; the leading line break is what
// that chat puts before a group reply.
HostCall Sent(std::string_view text) { return GroupCall("g1", "\r\n" + std::string(text), "m1"); }

TEST_F(CommandBlocks, BreakthroughWithoutAChosenPathOnlyPrompts) {
  // The empty case must come first: it stands for an entry never written, and the later rounds
  // overwrite the flag in the same data. Only 真 counts as chosen, so even "true" gets the prompt.
  for (std::string_view chosen : {"", "假", "true"}) {
    if (!chosen.empty()) Set(files::kPathChoice, "3", "已选择", chosen);
    Set(files::kPathChoice, "3", "修炼方向", kNormalPath);
    EXPECT_EQ(RunBlock(Breakthrough), std::vector<HostCall>{Sent(kPathPrompt)}) << chosen;
    EXPECT_EQ(RunBlock(OneKey), std::vector<HostCall>{Sent(kPathPrompt)}) << chosen;
  }
  EXPECT_TRUE(handlerCalls.empty());
}

TEST_F(CommandBlocks, BreakthroughOnTheNormalPathShowsTheNextStepsRate) {
  ChoosePath(kNormalPath);
  EXPECT_EQ(RunBlock(Breakthrough),
            (std::vector<HostCall>{Sent(BreakthroughStatus(100)), Sent("突破结果")}));
  EXPECT_EQ(handlerCalls, std::vector<std::string>{"Breakthrough 3 1"});

  // The rate shown belongs to the step being attempted, not to the realm held: at index 7 the
  // status must show StepRate(8).
  Set(files::kRealm, files::kRealmSection, "3", "7");
  EXPECT_EQ(RunBlock(Breakthrough)[0], Sent(BreakthroughStatus(StepRate(8))));
}

TEST_F(CommandBlocks, BreakthroughPastTheLadderShowsRateZero) {
  ChoosePath(kNormalPath);
  // An index past the ladder, the largest 32-bit index, whose successor would overflow, and a
  // number too big for 32 bits: all three show 0%.
  for (std::string_view realm : {"500", "2147483647", "99999999999"}) {
    Set(files::kRealm, files::kRealmSection, "3", realm);
    EXPECT_EQ(RunBlock(Breakthrough)[0], Sent(BreakthroughStatus(0))) << realm;
  }
}

TEST_F(CommandBlocks, BreakthroughOnTheUnlimitedPathShowsSixtyPercent) {
  ChoosePath(kUnlimitedPath);
  EXPECT_EQ(RunBlock(Breakthrough),
            (std::vector<HostCall>{Sent(kBreakthroughUnlimitedText), Sent("突破结果")}));
}

TEST_F(CommandBlocks, OneKeyBreakthroughStatusByPath) {
  ChoosePath(kNormalPath);
  EXPECT_EQ(RunBlock(OneKey), (std::vector<HostCall>{Sent(kOneKeyNormalText), Sent("突破结果")}));
  ChoosePath(kUnlimitedPath);
  EXPECT_EQ(RunBlock(OneKey),
            (std::vector<HostCall>{Sent(kOneKeyUnlimitedText), Sent("突破结果")}));
  // The handler gets the same arguments on both paths; only the status line sent before it
  // differs.
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"Breakthrough 3 1", "Breakthrough 3 1"}));
}

TEST_F(CommandBlocks, DuelRefusedByTheCheckSendsOnlyTheRefusal) {
  EXPECT_EQ(RunBlock(Duel, "99"), std::vector<HostCall>{Sent("对方不存在")});
  EXPECT_EQ(handlerCalls, std::vector<std::string>{"CheckDuel 3 99 1"});
}

TEST_F(CommandBlocks, DuelAnnouncesThenResolves) {
  // The check's empty answer is not sent as a message, so three handler calls give two messages.
  EXPECT_EQ(RunBlock(Duel, "12"), (std::vector<HostCall>{Sent("宣战"), Sent("胜负")}));
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"CheckDuel 3 12 1", "AnnounceDuel 3 12 1",
                                                    "ResolveDuel 3 12 1"}));
}

TEST_F(CommandBlocks, GrantSplitsTargetAndAmount) {
  struct Case {
    std::string argument;
    std::string handed;  // target and amount the handler receives
  };
  // Pieces after the second are dropped, text that is no number counts as 0, and an amount beyond
  // 64 bits stops at 9223372036854775807 instead of wrapping.
  const Case cases[] = {
      {"12:5000", "12 5000"},
      {"12:5000:7", "12 5000"},
      {"12:-300", "12 -300"},
      {"12:abc", "12 0"},
      {"12:", "12 0"},
      {"12:99999999999999999999", "12 9223372036854775807"},
      // The full-width colon a Chinese input method types separates as ":" does.
      {"12：5000", "12 5000"},
      {"12：5000：7", "12 5000"},
      {"12：-300:7", "12 -300"},
  };
  for (const Case& c : cases) {
    handlerCalls.clear();
    // Master 3 equals RunBlock's default player 3, so the recorder answers as it does to the
    // master.
    EXPECT_EQ(RunBlock(Grant, c.argument, "3"), std::vector<HostCall>{Sent("已赐")}) << c.argument;
    EXPECT_EQ(handlerCalls, std::vector<std::string>{"Grant " + c.handed + " 3 3"});
  }
}

// "赐修为:500" names no target: granting would write nowhere, so it must not answer as if done.
TEST_F(CommandBlocks, GrantWithoutTargetShowsTheMasterTheFormat) {
  for (std::string_view word : {"赐修为", "赐灵石"}) {
    // No argument, no colon, a full stop in place of the colon, and an empty target before either
    // colon. The reply repeats the command word as typed, so each grant shows its own format.
    for (std::string argument : {"", "12", "12。5000", ":500", "：500"}) {
      EXPECT_EQ(RunBlock(Grant, argument, "3", "3", word),
                std::vector<HostCall>{Sent("──────────────\r\n┃格式：" + std::string(word) +
                                           " ID:数量\r\n──────────────")})
          << word << argument;
    }
  }
  EXPECT_TRUE(handlerCalls.empty());
}

TEST_F(CommandBlocks, GrantWithoutColonRefusesEveryoneElse) {
  for (std::string master : {"1", ""}) {
    handlerCalls.clear();
    EXPECT_EQ(RunBlock(Grant, "12", master, "3", "赐修为"),
              std::vector<HostCall>{Sent("你没有权限")});
    // For anyone but the master the block still calls the handler, with the whole argument as
    // target and 0 as amount, and the refusal is the handler's. With no master set the record ends
    // in a space.
    EXPECT_EQ(handlerCalls, std::vector<std::string>{"Grant 12 0 3 " + master});
  }
}

}  // namespace
}  // namespace yx
