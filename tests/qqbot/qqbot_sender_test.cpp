// Replies as OpenAPI calls: what each answers, its msg_seq, the button's texts one to one.
#include "qqbot/qqbot_sender.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace yx::qqbot {
namespace {

using nlohmann::json;

// Collects what a sender would send and log. The callbacks capture this object's address, so it
// must outlive its senders and stay where it is.
struct Recorded {
  std::vector<ApiCall> calls;
  std::vector<std::string> lines;
  QqbotSender Sender(Answered playing, std::string presser = {}) {
    return QqbotSender(
        std::move(playing), std::move(presser), [this](ApiCall call) { calls.push_back(call); },
        [this](const std::string& line) { lines.push_back(line); });
  }
};

// One counter serves the whole callback, across group and direct texts alike, so the third reply
// has msg_seq 3 although it is the first to U1. Its msg_id is m1, taken from what the sender
// answers and not from the "0" passed in the call.
TEST(QqbotSender, RepliesToAMessageCountTheirSeq) {
  Recorded recorded;
  QqbotSender sender = recorded.Sender({Answered::By::kMessage, "m1"});
  sender.SendGroupText("G1", "一", "m1");
  sender.SendGroupText("G1", "二", "m1");
  sender.SendDirectText("U1", "三", "0");
  ASSERT_EQ(recorded.calls.size(), 3u);
  EXPECT_EQ(recorded.calls[0].method, "POST");
  EXPECT_EQ(recorded.calls[0].path, "/v2/groups/G1/messages");
  // Comparing parsed JSON makes the order of keys in the body irrelevant.
  EXPECT_EQ(json::parse(recorded.calls[0].body),
            json({{"content", "一"}, {"msg_type", 0}, {"msg_id", "m1"}, {"msg_seq", 1}}));
  EXPECT_EQ(json::parse(recorded.calls[1].body)["msg_seq"], 2);
  EXPECT_EQ(recorded.calls[2].path, "/v2/users/U1/messages");
  EXPECT_EQ(json::parse(recorded.calls[2].body),
            json({{"content", "三"}, {"msg_type", 0}, {"msg_id", "m1"}, {"msg_seq", 3}}));
}

// A text with no group goes to the presser given at construction, here U9. Answering the
// interaction uses up no sequence number, so the text after it still starts at 1, and it carries
// event_id where a message's reply carries msg_id.
TEST(QqbotSender, AButtonPressedOneToOneAnswersThePresser) {
  Recorded recorded;
  QqbotSender sender = recorded.Sender({Answered::By::kEvent, "e9"}, "U9");
  sender.AnswerInteraction("i9", 0);
  sender.SendGroupText("", "补偿", "0");
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[0].method, "PUT");
  EXPECT_EQ(recorded.calls[0].path, "/interactions/i9");
  EXPECT_EQ(json::parse(recorded.calls[0].body), json({{"code", 0}}));
  EXPECT_EQ(recorded.calls[1].path, "/v2/users/U9/messages");
  EXPECT_EQ(json::parse(recorded.calls[1].body),
            json({{"content", "补偿"}, {"msg_type", 0}, {"event_id", "e9"}, {"msg_seq", 1}}));
}

TEST(QqbotSender, TheWelcomeIsMarkdownWithItsKeyboard) {
  Recorded recorded;
  QqbotSender sender = recorded.Sender({Answered::By::kEvent, "FRIEND_ADD:1"});
  // The list alternates keys and values, so four strings make two parameters: title and data1.
  // Each value is wrapped in an array of its own, and the line break and trailing space in the
  // first must survive. The keyboard arrives as JSON text and is sent as an object, not as a
  // quoted string.
  sender.SendDirectMarkdown("U1", "tpl", {"title", "一\r\n ", "data1", "二"}, R"({"id":"kb"})");
  ASSERT_EQ(recorded.calls.size(), 1u);
  const json expected = {
      {"msg_type", 2},
      {"markdown",
       {{"custom_template_id", "tpl"},
        {"params",
         {{{"key", "title"}, {"values", {"一\r\n "}}}, {{"key", "data1"}, {"values", {"二"}}}}}}},
      {"keyboard", {{"id", "kb"}}},
      {"event_id", "FRIEND_ADD:1"},
      {"msg_seq", 1}};
  EXPECT_EQ(json::parse(recorded.calls[0].body), expected);
}

TEST(QqbotSender, NothingToAnswerIsLoggedNotSent) {
  Recorded recorded;
  // A default Answered names neither a message nor an event to reply to. Each text then leaves one
  // log line and no call, with or without a group.
  QqbotSender sender = recorded.Sender({});
  sender.SendGroupText("G1", "x", "0");
  sender.SendGroupText("", "x", "0");
  EXPECT_TRUE(recorded.calls.empty());
  EXPECT_EQ(recorded.lines.size(), 2u);
}

TEST(QqbotSender, IdsCannotReachAnotherPath) {
  Recorded recorded;
  QqbotSender sender = recorded.Sender({Answered::By::kMessage, "m"});
  sender.SendGroupText("../../interactions/x?y", "t", "m");
  ASSERT_EQ(recorded.calls.size(), 1u);
  // Dots, slashes and the question mark are percent-encoded, so the id stays a single path
  // segment: "../" becomes "%2E%2E%2F" and "?" becomes "%3F". Left as they are, the dots could
  // climb out of /v2/groups and the question mark would turn the rest into a query.
  EXPECT_EQ(recorded.calls[0].path, "/v2/groups/%2E%2E%2F%2E%2E%2Finteractions%2Fx%3Fy/messages");
}

}  // namespace
}  // namespace yx::qqbot
