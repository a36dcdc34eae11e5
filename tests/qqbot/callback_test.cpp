// Callbacks as the platform posts them, read into what the routers and the event handler take.
#include "qqbot/callback.h"

#include <gtest/gtest.h>

namespace yx::qqbot {
namespace {

// Two ids must stay apart: the outer "id" becomes eventId, while the one inside "d" becomes
// messageId. The user comes from member_openid, not from the union_openid beside it.
TEST(Callback, GroupMessageKeepsThePlatformsIds) {
  const Callback read = ReadCallback(
      R"({"id":"GROUP_AT_MESSAGE_CREATE:abc","op":0,"s":3,"t":"GROUP_AT_MESSAGE_CREATE",)"
      R"("d":{"id":"ROBOT1.0_m1","content":" 修炼","group_openid":"G1",)"
      R"("author":{"member_openid":"U1","union_openid":"X"}}})");
  // The pointer leads into the variant, so the callback is held in a local that outlives it. It is
  // null when the variant holds another type.
  const auto* message = std::get_if<ChatMessage>(&read);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->chat, Chat::kGroup);
  EXPECT_EQ(message->eventId, "GROUP_AT_MESSAGE_CREATE:abc");
  EXPECT_EQ(message->group, "G1");
  EXPECT_EQ(message->user, "U1");
  EXPECT_EQ(message->messageId, "ROBOT1.0_m1");
  // The space before the text is kept here; trimming is not the reader's work.
  EXPECT_EQ(message->text, " 修炼");
}

TEST(Callback, DirectMessageAndEvents) {
  const Callback direct =
      ReadCallback(R"({"id":"e1","op":0,"t":"C2C_MESSAGE_CREATE","d":{"id":"m1","content":"菜单",)"
                   R"("author":{"user_openid":"U2"}}})");
  const auto* message = std::get_if<ChatMessage>(&direct);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->chat, Chat::kDirect);
  EXPECT_EQ(message->user, "U2");
  EXPECT_EQ(message->group, "");

  struct Case {
    const char* body;
    const char* type;
    const char* group;
    const char* user;
    const char* interaction;
    const char* button;
  };
  // The user's openid sits under a different key in each case: openid for a new friend,
  // op_member_openid for a group that adds the bot, user_openid or group_member_openid for a
  // button. The outer id is the event's, while interactionId comes from the "id" inside "d", so
  // the e4 callback yields i5. Fields a callback lacks are expected to be empty strings, not a
  // refusal.
  const Case cases[] = {
      {R"({"id":"e2","op":0,"t":"FRIEND_ADD","d":{"openid":"U3","timestamp":1}})", "FRIEND_ADD", "",
       "U3", "", ""},
      {R"({"id":"e3","op":0,"t":"GROUP_ADD_ROBOT","d":{"group_openid":"G4","op_member_openid":"U4"}})",
       "GROUP_ADD_ROBOT", "G4", "U4", "", ""},
      {R"({"id":"e4","op":0,"t":"INTERACTION_CREATE","d":{"id":"i5","chat_type":2,)"
       R"("user_openid":"U5","data":{"resolved":{"button_data":"领取补偿"}}}})",
       "INTERACTION_CREATE", "", "U5", "i5", "领取补偿"},
      {R"({"id":"e5","op":0,"t":"INTERACTION_CREATE","d":{"id":"i6","group_openid":"G6",)"
       R"("group_member_openid":"U6","data":{"resolved":{"button_data":"x"}}}})",
       "INTERACTION_CREATE", "G6", "U6", "i6", "x"},
  };
  for (const Case& c : cases) {
    const Callback read = ReadCallback(c.body);
    const auto* event = std::get_if<PlatformEvent>(&read);
    ASSERT_NE(event, nullptr) << c.body;
    EXPECT_EQ(event->type, c.type);
    EXPECT_EQ(event->group, c.group);
    EXPECT_EQ(event->user, c.user);
    EXPECT_EQ(event->interactionId, c.interaction);
    EXPECT_EQ(event->buttonData, c.button);
  }
}

// An address check has op 13 and neither an outer id nor a type, so op alone must select it. Here
// "d" comes before "op", which shows that the order of keys does not matter.
TEST(Callback, AddressCheck) {
  const Callback read = ReadCallback(
      R"({"d":{"plain_token":"Arq0D5A61EgUu4OxUvOp","event_ts":"1725442341"},"op":13})");
  const auto* check = std::get_if<AddressCheck>(&read);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->plainToken, "Arq0D5A61EgUu4OxUvOp");
  EXPECT_EQ(check->eventTs, "1725442341");
}

TEST(Callback, WhatIsNotPlayed) {
  // Each body must come back as NotPlayed without an exception escaping. The first three are not
  // JSON objects. The next ones have an op of the wrong type, an op that is not handled, and an
  // address check without event_ts. The rest are dispatches with an unhandled or absent type, or
  // without something a reply depends on: the user, the message id, the group or the interaction
  // id. An openid given as the number 7 counts as absent too.
  const char* const bodies[] = {
      "",
      "not json",
      "[1,2]",
      R"({"op":"0"})",
      R"({"op":7,"d":{}})",
      R"({"op":13,"d":{"plain_token":"x"}})",
      R"({"op":0,"t":"MESSAGE_AUDIT_PASS","d":{}})",
      R"({"op":0,"d":{}})",
      R"({"op":0,"t":"C2C_MESSAGE_CREATE"})",
      R"({"op":0,"t":"C2C_MESSAGE_CREATE","d":{"id":"m","author":{}}})",
      R"({"op":0,"t":"C2C_MESSAGE_CREATE","d":{"author":{"user_openid":"U"}}})",
      R"({"op":0,"t":"GROUP_AT_MESSAGE_CREATE","d":{"id":"m","author":{"member_openid":"U"}}})",
      R"({"op":0,"t":"FRIEND_ADD","d":{"openid":7}})",
      R"({"op":0,"t":"INTERACTION_CREATE","d":{"user_openid":"U"}})",
  };
  for (const char* body : bodies) {
    EXPECT_TRUE(std::holds_alternative<NotPlayed>(ReadCallback(body))) << body;
  }
}

}  // namespace
}  // namespace yx::qqbot
