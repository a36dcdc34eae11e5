/*
 * Checks how one JSON text frame turns into one typed result. ReadIncomingFrame returns a variant,
 * and the tests look either at the alternative it holds or at the fields inside it. The cases
 * separate frames that are well formed but call for no action from frames that are malformed or
 * lack a needed field. Ids arrive as numbers or strings and leave as plain decimal strings, a rule
 * that DecimalId is tested for on its own at the end.
 */
#include "onebot/incoming_frame.h"

#include <gtest/gtest.h>

namespace yx::onebot {
namespace {

// The group message example of the OneBot v11 documentation, with an array message.
constexpr const char* kGroupEvent = R"({"time":1515204254,"self_id":10001000,
  "post_type":"message","message_type":"group","sub_type":"normal","message_id":10,
  "group_id":123456,"user_id":12345678,"anonymous":null,
  "message":[{"type":"at","data":{"qq":"10001000"}},{"type":"text","data":{"text":" 修炼"}}],
  "raw_message":"[CQ:at,qq=10001000] 修炼","font":456,
  "sender":{"nickname":"小不点","sex":"male","age":18}})";

// The at segment names the bot's own self_id, so it is not part of the expected text, and neither
// is the space after it: " 修炼" becomes "修炼". The numeric ids come out as strings.
TEST(ReadIncomingFrame, ReadsAGroupMessage) {
  const IncomingFrame frame = ReadIncomingFrame(kGroupEvent);
  // The pointer refers into frame, so frame has to outlive it. It is null when another alternative
  // is held, which is why the ASSERT comes before the first dereference.
  const auto* message = std::get_if<GameMessage>(&frame);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->conversation, Conversation::kGroup);
  EXPECT_EQ(message->selfId, "10001000");
  EXPECT_EQ(message->userId, "12345678");
  EXPECT_EQ(message->groupId, "123456");
  EXPECT_EQ(message->messageId, "10");
  EXPECT_EQ(message->text, "修炼");
}

TEST(ReadIncomingFrame, ReadsAPrivateMessageWithIdsAsDecimalStrings) {
  const IncomingFrame frame = ReadIncomingFrame(
      R"({"post_type":"message","message_type":"private","self_id":"1","user_id":"0042",
          "message_id":"-0","message":"菜单"})");
  EXPECT_TRUE(std::holds_alternative<BadInput>(frame));  // "-0" is no message id
  // Differs from the frame above only in message_id, which shows that "-0" alone caused the
  // refusal. The user id "0042" loses its leading zeros, so one user cannot appear under two
  // spellings.
  const IncomingFrame good = ReadIncomingFrame(
      R"({"post_type":"message","message_type":"private","self_id":"1","user_id":"0042",
          "message_id":7,"message":"菜单"})");
  const auto* message = std::get_if<GameMessage>(&good);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->conversation, Conversation::kPrivate);
  EXPECT_EQ(message->userId, "42");
  // A private message has no group, and the field stays empty.
  EXPECT_EQ(message->groupId, "");
  EXPECT_EQ(message->text, "菜单");
}

TEST(ReadIncomingFrame, TellsEveryOtherKindOfFrame) {
  struct Case {
    const char* frame;
    size_t kind;  // the variant's index
  };
  // These numbers follow the order of the variant's alternatives, so reordering the variant means
  // changing them too. kNone is a valid frame with nothing to do; kBad is one that cannot be used.
  constexpr size_t kFriend = 1, kHeartbeat = 2, kAnswer = 3, kNone = 4, kBad = 5;
  // The guild message has neither message_id nor message and still counts as kNone, so an
  // unhandled message type is not held to the fields a group or private message needs. "[]" is
  // valid JSON but not an object, and a lone retcode has neither a post_type nor an echo to place
  // it by. A fractional group_id, a group message without group_id, and a message or friend notice
  // missing its self_id or user_id are all bad.
  const Case cases[] = {
      {R"({"post_type":"notice","notice_type":"friend_add","self_id":1,"user_id":2,"time":3})",
       kFriend},
      {R"({"post_type":"meta_event","meta_event_type":"heartbeat","self_id":1,"interval":5000})",
       kHeartbeat},
      {R"({"post_type":"meta_event","meta_event_type":"lifecycle","self_id":1,"sub_type":"connect"})",
       kNone},
      {R"({"status":"ok","retcode":0,"data":{"message_id":1},"echo":"yx-1"})", kAnswer},
      {R"({"post_type":"message_sent","message_type":"group","self_id":1,"user_id":1})", kNone},
      {R"({"post_type":"message","message_type":"group","self_id":1,"user_id":1,"group_id":2,
           "message_id":3,"message":"修炼"})",
       kNone},  // the bot's own message
      {R"({"post_type":"message","message_type":"group","self_id":1,"user_id":80000000,
           "group_id":2,"message_id":3,"message":"修炼","anonymous":{"id":1,"name":"x"}})",
       kNone},
      {R"({"post_type":"message","message_type":"guild","self_id":1,"user_id":5})", kNone},
      {R"({"post_type":"request","request_type":"friend","self_id":1,"user_id":5})", kNone},
      {R"({"post_type":"notice","notice_type":"group_increase","self_id":1,"user_id":5})", kNone},
      {"not json", kBad},
      {"[]", kBad},
      {R"({"retcode":0})", kBad},
      {R"({"post_type":"message","message_type":"group","self_id":1,"user_id":"abc",
           "group_id":2,"message_id":3,"message":"x"})",
       kBad},
      {R"({"post_type":"message","message_type":"group","self_id":1,"user_id":5,
           "group_id":2.5,"message_id":3,"message":"x"})",
       kBad},
      {R"({"post_type":"message","message_type":"group","self_id":1,"user_id":5,
           "message_id":3,"message":"x"})",
       kBad},
      {R"({"post_type":"message","message_type":"private","self_id":1,"user_id":5,
           "message_id":3,"message":{"text":"x"}})",
       kBad},
      {R"({"post_type":"message","message_type":"private","user_id":5,"message_id":3,
           "message":"x"})",
       kBad},
      {R"({"post_type":"notice","notice_type":"friend_add","self_id":1})", kBad},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadIncomingFrame(c.frame).index(), c.kind) << c.frame;
}

// A failed call is still an answer, not bad input: the echo ties it to its request, and the
// retcode and wording carry the reason.
TEST(ReadIncomingFrame, ReadsAnAnswersOutcome) {
  const IncomingFrame failed = ReadIncomingFrame(
      R"({"status":"failed","retcode":1404,"data":null,"wording":"no group","echo":"yx-9"})");
  const auto* answer = std::get_if<ApiAnswer>(&failed);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->echo, "yx-9");
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->retcode, 1404);
  EXPECT_EQ(answer->wording, "no group");
}

// An answer succeeded only when both its status and its retcode say so.
TEST(ReadIncomingFrame, AnAnswerIsOkOnlyWithAnOkStatusAndRetcodeZero) {
  struct Row {
    const char* frame;
    bool ok;
    int64_t retcode;
  };
  // "async" with retcode 0 counts as success as well. In the last two rows one field contradicts
  // the other, and either one is enough to make the answer fail. The retcode is passed on
  // unchanged in each row.
  const Row rows[] = {
      {R"({"status":"ok","retcode":0,"echo":"yx-1"})", true, 0},
      {R"({"status":"async","retcode":0,"echo":"yx-1"})", true, 0},
      {R"({"status":"ok","retcode":100,"echo":"yx-1"})", false, 100},
      {R"({"status":"failed","retcode":0,"echo":"yx-1"})", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frame);
    const IncomingFrame frame = ReadIncomingFrame(row.frame);
    const auto* answer = std::get_if<ApiAnswer>(&frame);
    // A failure here leaves the whole test, so later rows do not run; the trace tells which frame
    // it was.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->ok, row.ok);
    EXPECT_EQ(answer->retcode, row.retcode);
  }
}

// The interval sent is the largest int64_t, and it is cut to 3,600,000 ms, one hour. Without a
// bound, later arithmetic on such a value could overflow. std::get throws if the frame is not read
// as a heartbeat.
TEST(ReadIncomingFrame, BoundsTheHeartbeatInterval) {
  const IncomingFrame frame = ReadIncomingFrame(
      R"({"post_type":"meta_event","meta_event_type":"heartbeat","self_id":1,
          "interval":9223372036854775807})");
  EXPECT_EQ(std::get<Heartbeat>(frame).intervalMilliseconds, 3'600'000);
}

// Refusal is reported as "", which no accepted id can equal. Leading zeros go, so 007 becomes 7.
// The largest int64_t, 9223372036854775807, passes and the next number up does not. Signs, spaces,
// points and exponents are refused rather than trimmed or converted.
TEST(DecimalId, AcceptsDigitsWithinInt64Only) {
  EXPECT_EQ(DecimalId("12345"), "12345");
  EXPECT_EQ(DecimalId("007"), "7");
  EXPECT_EQ(DecimalId("9223372036854775807"), "9223372036854775807");
  for (const char* bad : {"", "-1", "+1", "1.0", "1e3", " 1", "9223372036854775808", "abc"}) {
    EXPECT_EQ(DecimalId(bad), "") << bad;
  }
}

}  // namespace
}  // namespace yx::onebot
