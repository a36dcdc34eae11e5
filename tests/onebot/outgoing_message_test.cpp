/*
 * Checks the text and JSON of an outgoing reply: OneBotText adapts the line breaks, and
 * ApiCallFrame wraps a text in an API call.
 */
#include "onebot/outgoing_message.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace yx::onebot {
namespace {

using nlohmann::json;

TEST(OneBotText, LineBreaksAsNewlinesAndNoGroupFraming) {
  EXPECT_EQ(OneBotText(Conversation::kGroup, "\r\n───\r\n┃修炼完成\r\n───"), "───\n┃修炼完成\n───");
  EXPECT_EQ(OneBotText(Conversation::kGroup, "\r\n\r\nx"), "\nx");  // only the framing goes
  EXPECT_EQ(OneBotText(Conversation::kPrivate, "\r\nx\r\n"), "\nx\n");
  // Only the pair CR LF is converted; a lone CR stays.
  EXPECT_EQ(OneBotText(Conversation::kGroup, "a\rb"), "a\rb");
}

TEST(ApiCallFrame, ReplySegmentThenOneTextSegment) {
  const json group = json::parse(
      ApiCallFrame({Conversation::kGroup, "123456", "10", "[CQ:at,qq=1]&#91;,"}, "yx-1"));
  EXPECT_EQ(group, json::parse(R"({"action":"send_group_msg","echo":"yx-1","params":{
      "group_id":123456,"message":[{"type":"reply","data":{"id":"10"}},
      {"type":"text","data":{"text":"[CQ:at,qq=1]&#91;,"}}]}})"));

  // Message id 0 gives no reply segment. The chat id is the int64 maximum, which would lose digits
  // if it passed through a double.
  const json direct =
      json::parse(ApiCallFrame({Conversation::kPrivate, "9223372036854775807", "0", "hi"}, "e"));
  EXPECT_EQ(direct, json::parse(R"({"action":"send_private_msg","echo":"e","params":{
      "user_id":9223372036854775807,"message":[{"type":"text","data":{"text":"hi"}}]}})"));
}

}  // namespace
}  // namespace yx::onebot
