/*
 * Drives HostApi against a fake host that hands out a JSON table of its functions and records
 * every call made through it. A test loads the table, invokes an operation and compares the
 * recorded function name and arguments, and where it matters the raw GBK bytes. The remaining
 * tests cover what happens when there is no function to call: operations then yield an empty text
 * or false, and the host sees nothing.
 */
#include "host/host_api.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_host.h"

namespace yx {
namespace {

using test::FakeHost;
using test::FakeHostCall;

// Builds the record a call is expected to leave. It suits ASCII arguments only: other text has
// different bytes in the two fields, which is why TextsCrossAsGbkBothWays compares the bytes
// itself.
FakeHostCall Call(std::string function, std::vector<std::string> args) {
  FakeHostCall call;
  call.function = std::move(function);
  call.args = args;
  call.gbk = args;  // ASCII texts: the same bytes in both encodings
  return call;
}

// The table holds this one function, so sending must not depend on any other entry being present.
TEST(HostApi, SendGroupTextCallsTheTableFunctionOnce) {
  FakeHost host;
  host.SetResult(host_names::kSendGroupText, "sent-1");
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable({host_names::kSendGroupText})));
  EXPECT_EQ(api.SendGroupText("g1", "hi", "", "m1"), "sent-1");
  EXPECT_EQ(host.Calls(), std::vector<FakeHostCall>{Call("发送群消息", {"g1", "hi", "", "m1"})});
}

TEST(HostApi, TextsCrossAsGbkBothWays) {
  FakeHost host;
  host.SetResult(host_names::kSendDirectText, "已送达");
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable()));
  EXPECT_EQ(api.SendDirectText("u1", "┃修炼😀", "", "0"), "已送达");
  std::vector<FakeHostCall> calls = host.CallsTo(host_names::kSendDirectText);
  ASSERT_EQ(calls.size(), 1u);
  // The three characters GBK knows take two bytes each; the emoji has no GBK code and becomes a
  // single question mark. The host's reply is converted the other way, back to UTF-8.
  EXPECT_EQ(calls[0].gbk[1], "\xA9\xA7\xD0\xDE\xC1\xB6?");
  EXPECT_FALSE(calls[0].nullArgument) << "the empty text is passed as an empty string";
}

// Most rows use a different value for each argument, so swapped positions show up. Rows that pass
// fewer arguments pin the defaults: omitted trailing texts still reach the host as empty strings,
// as when SendGroupText with two arguments arrives with four.
TEST(HostApi, EveryOperationPassesItsArgumentsInOrder) {
  FakeHost host;
  // Needed by the IsLoggedIn row, which expects true.
  host.SetLoggedIn(true);
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable()));
  struct Case {
    std::function<void()> operation;
    FakeHostCall expected;
  } cases[] = {
      {[&] { api.LogText("line"); }, Call("输出日志", {"line"})},
      {[&] { EXPECT_TRUE(api.IsLoggedIn()); }, Call("是否登录", {})},
      {[&] { api.GetBotId(); }, Call("取机器人id", {})},
      {[&] { api.GetBotName(); }, Call("取机器人名", {})},
      {[&] { api.GetBotAppId(); }, Call("取机器人appid", {})},
      {[&] { api.SendGroupText("g", "t"); }, Call("发送群消息", {"g", "t", "", ""})},
      {[&] { api.SendGroupArk("1", "2", "3", "4", "5", "6", "7", "8"); },
       Call("发送群缩略图ark", {"1", "2", "3", "4", "5", "6", "7", "8"})},
      {[&] { api.SendGroupVoice("a"); }, Call("发送群语音", {"a", "", ""})},
      {[&] { api.SendGroupVideo("a", "b"); }, Call("发送群视频", {"a", "b", ""})},
      {[&] { api.SendGroupMedia("a", "b", "c"); }, Call("发送群富媒体", {"a", "b", "c"})},
      {[&] {
         // The flat list of names and values crosses as one JSON argument, an array with one
         // object per pair.
         api.SendGroupMarkdown("g", "s", "tpl", {"k", "v"}, "kb", "six");
       },
       Call("发送群markdown", {"g", "s", "tpl", R"([{"key":"k","value":"v"}])", "kb", "six"})},
      {[&] { api.SendDirectText("u", "t", "x", "m"); }, Call("发送单聊消息", {"u", "t", "x", "m"})},
      {[&] { api.SendDirectVoice("a"); }, Call("发送单聊语音", {"a", "", ""})},
      {[&] { api.SendDirectVideo("a"); }, Call("发送单聊视频", {"a", "", ""})},
      {[&] { api.SendDirectMedia("a"); }, Call("发送单聊富媒体", {"a", "", ""})},
      {[&] {
         // The slash in the value arrives escaped, as JsonDocument writes it by default.
         api.SendDirectMarkdown("u", "", "tpl", {"k", "x/y"}, "kb", "");
       },
       Call("发送单聊markdown", {"u", "", "tpl", R"([{"key":"k","value":"x\/y"}])", "kb", ""})},
      {[&] { api.SendChannelText("a", "b"); }, Call("发送频道消息", {"a", "b", "", ""})},
      {[&] { api.GetLatestMessageId(); }, Call("取最新消息id", {})},
      {[&] { api.SetLatestMessageId("9"); }, Call("置最新消息id", {"9"})},
      {[&] { api.AnswerInteraction("i1", 3); }, Call("回应互动事件", {"i1", "3"})},
      {[&] { api.GetHostOnlineInfo(); }, Call("取框架在线信息", {})},
      {[&] { api.GetCachedGroups(); }, Call("取缓存全部群", {})},
  };
  for (const Case& c : cases) {
    // The rows share one host, so earlier calls are cleared; the comparison then proves that the
    // operation made exactly one call.
    host.ClearCalls();
    c.operation();
    EXPECT_EQ(host.Calls(), std::vector<FakeHostCall>{c.expected});
  }
}

// An entry whose value is a string of digits, zero or null counts as no function, the same as a
// missing entry. The table itself still loads, so LoadTable returning true does not mean an
// operation can reach the host.
TEST(HostApi, WithoutTheFunctionNothingIsCalled) {
  FakeHost host;
  struct Table {
    const char* text;
  } tables[] = {{"{}"}, {R"({"发送群消息":"12345","输出日志":0,"是否登录":null})"}};
  for (const Table& table : tables) {
    HostApi api;
    ASSERT_TRUE(api.LoadTable(table.text));
    EXPECT_EQ(api.SendGroupText("g", "t", "", "m"), "");
    EXPECT_EQ(api.LogText("x"), "");
    EXPECT_FALSE(api.IsLoggedIn());
    api.SetLatestMessageId("1");
    EXPECT_EQ(api.AnswerInteraction("i", 0), "");
  }
  // An object that never loaded a table behaves like one with an empty table.
  HostApi unloaded;
  EXPECT_EQ(unloaded.GetBotName(), "");
  EXPECT_TRUE(host.Calls().empty());
}

TEST(HostApi, RejectedTableLeavesNothingCallable) {
  FakeHost host;
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable()));
  std::string unclosed = host.FunctionTable();
  // Dropping the closing brace makes the text invalid. The failed load also discards the good
  // table loaded before, so LogText finds nothing to call.
  unclosed.pop_back();
  EXPECT_FALSE(api.LoadTable(unclosed));
  api.LogText("lost");
  EXPECT_TRUE(host.Calls().empty());
}

// Unlike a missing function, the host is called here; only its null result is turned into an empty
// text.
TEST(HostApi, NullResultIsTheEmptyText) {
  FakeHost host;
  host.SetNullResult(host_names::kGetBotName);
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable()));
  EXPECT_EQ(api.GetBotName(), "");
  EXPECT_EQ(host.CallsTo(host_names::kGetBotName).size(), 1u);
}

// Parameters are read in pairs, so an odd count gives an empty text rather than the complete pairs
// alone. In the last row the input holds real line break characters, while the expected raw string
// holds their JSON escapes; the trailing space is kept.
TEST(HostApi, MarkdownParamsJson) {
  struct Case {
    std::vector<std::string> params;
    const char* json;
  } cases[] = {
      {{}, ""},
      {{"k", "v", "odd"}, ""},
      {{"k", "x/y"}, R"([{"key":"k","value":"x\/y"}])"},
      {{"title", "a", "data1", "b"},
       R"([{"key":"title","value":"a"},{"key":"data1","value":"b"}])"},
      {{"title", "一起来玩修仙吖！\r\n "}, R"([{"key":"title","value":"一起来玩修仙吖！\r\n "}])"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostApi::MarkdownParamsJson(c.params), c.json);
}

// An odd parameter list does not stop the message: it is sent with an empty text in the parameter
// position, so the later arguments keep their places.
TEST(HostApi, MarkdownWithOddParamsPassesTheEmptyText) {
  FakeHost host;
  HostApi api;
  ASSERT_TRUE(api.LoadTable(host.FunctionTable()));
  api.SendDirectMarkdown("u", "", "tpl", {"a", "b", "c"}, "kb", "");
  EXPECT_EQ(host.Calls(),
            std::vector<FakeHostCall>{Call("发送单聊markdown", {"u", "", "tpl", "", "kb", ""})});
}

}  // namespace
}  // namespace yx
