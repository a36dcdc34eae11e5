// The official platform's door plays the same game as the plug-in: one script through the
// plug-in's exports and through yunxiu-qqbot's webhook gets the same replies, as the right API
// calls (the same texts, passive, each answering the callback with msg_seq 1, 2, …; the welcome
// as the same markdown; the button answered alike), and leaves the same files, byte for byte,
// under the same openids. Both folders read one clock, and each door plays on one thread of
// its own, so the random rolls agree.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/exports.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "qqbot/callback_poster.h"
#include "qqbot/fake_openapi.h"
#include "qqbot/qqbot_door.h"
#include "store/clock.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "support/game_files.h"
#include "support/quiet_log.h"
#include "support/temp_dir.h"

namespace yx::qqbot {
namespace {

using nlohmann::json;

constexpr std::string_view kData = "插件数据/云岫问道录/";
constexpr const char* kSecret = "parity-secret";
constexpr const char* kMaster = "MASTEROPENID";
constexpr const char* kGroup = "GROUPOPENID";

enum class Kind { kGroup, kDirect, kFriendAdd, kButton };

struct Step {
  Kind kind;
  const char* user;
  const char* text;  // the message, or the button's data
};

// Openids as the platform hands them out; the master's grants, a duel, the compensation by
// command and by button (once each), the welcome, refusals beside them.
const Step kScript[] = {
    {Kind::kGroup, kMaster, "修炼"},           {Kind::kGroup, "PLAYER2", "修炼"},
    {Kind::kDirect, "PLAYER3", "修炼"},        {Kind::kGroup, "PLAYER2", "修炼"},
    {Kind::kGroup, "PLAYER3", "修仙签到"},     {Kind::kDirect, "PLAYER2", "修仙个人信息"},
    {Kind::kGroup, kMaster, "赐修为1:90000"},  {Kind::kGroup, kMaster, "赐修为2:90000"},
    {Kind::kGroup, kMaster, "赐灵石2:900000"}, {Kind::kGroup, "PLAYER2", "创建宗门"},
    {Kind::kGroup, kMaster, "切磋2"},          {Kind::kGroup, "PLAYER2", "领取补偿"},
    {Kind::kDirect, "PLAYER2", "领取补偿"},    {Kind::kFriendAdd, "NEWFRIEND", ""},
    {Kind::kButton, "NEWFRIEND", "领取补偿"},  {Kind::kButton, "NEWFRIEND", "领取补偿"},
    {Kind::kButton, "PLAYER3", "另一个按钮"},  {Kind::kGroup, "PLAYER3", "藏宝阁十连"},
    {Kind::kGroup, "PLAYER3", "修为榜"},       {Kind::kDirect, "PLAYER3", "我的背包"},
    {Kind::kGroup, "NEWFRIEND", "菜单"},
};

// The callback the platform posts for a step, and what its replies answer.
json CallbackOf(const Step& step, int n, std::string& answers, std::string& interactionId) {
  const std::string id = std::to_string(n);
  switch (step.kind) {
    case Kind::kGroup:
      answers = "msg" + id;
      return {{"id", "ev" + id},
              {"op", 0},
              {"t", "GROUP_AT_MESSAGE_CREATE"},
              {"d",
               {{"id", answers},
                {"content", std::string(" ") + step.text},
                {"group_openid", kGroup},
                {"author", {{"member_openid", step.user}}}}}};
    case Kind::kDirect:
      answers = "msg" + id;
      return {
          {"id", "ev" + id},
          {"op", 0},
          {"t", "C2C_MESSAGE_CREATE"},
          {"d",
           {{"id", answers}, {"content", step.text}, {"author", {{"user_openid", step.user}}}}}};
    case Kind::kFriendAdd:
      answers = "ev" + id;
      return {{"id", answers}, {"op", 0}, {"t", "FRIEND_ADD"}, {"d", {{"openid", step.user}}}};
    case Kind::kButton:
      answers = "ev" + id;
      interactionId = "interaction" + id;
      return {{"id", answers},
              {"op", 0},
              {"t", "INTERACTION_CREATE"},
              {"d",
               {{"id", interactionId},
                {"chat_type", 2},
                {"user_openid", step.user},
                {"data", {{"resolved", {{"button_data", step.text}}}}}}}};
  }
  return {};
}

void PlayThroughExports(const Step& step, int n, const std::string& interactionId) {
  const std::string id = "msg" + std::to_string(n);
  const std::string text = platform::Utf8ToGbk(step.text);
  switch (step.kind) {
    case Kind::kGroup:
      onGroupMsg("", kGroup, step.user, id.c_str(), text.c_str(), "", "");
      break;
    case Kind::kDirect:
      onFriendMsg("", step.user, id.c_str(), text.c_str(), "", "", "");
      break;
    case Kind::kFriendAdd:
      onEventMsg("", "FRIEND_ADD", "", step.user, "", "", "");
      break;
    case Kind::kButton:
      onEventMsg("", "INTERACTION_CREATE", "", step.user, interactionId.c_str(), text.c_str(), "");
      break;
  }
}

// The API call a host call of the exports becomes, keyed to compare regardless of the order
// between conversations: "<method> <path> <body>" with msg_seq left out (checked apart).
std::string Expected(const yx::test::FakeHostCall& call, const Step& step,
                     const std::string& answers, bool byEvent) {
  json body;
  std::string path;
  const char* const answerKey = byEvent ? "event_id" : "msg_id";
  if (call.function == "回应互动事件") {
    return "PUT /interactions/" + call.args[0] + " " +
           json{{"code", std::stoi(call.args[1])}}.dump();
  }
  if (call.function == "发送单聊markdown") {
    const json keyboard = json::parse(call.args[4]);
    // The host takes [{"key","value"}…]; the platform [{"key","values":[…]}…].
    json params = json::array();
    for (const json& pair : json::parse(call.args[3])) {
      params.push_back({{"key", pair["key"]}, {"values", {pair["value"]}}});
    }
    body = {{"msg_type", 2},
            {"markdown", {{"custom_template_id", call.args[2]}, {"params", params}}},
            {"keyboard", keyboard},
            {answerKey, answers}};
    return "POST /v2/users/" + call.args[0] + "/messages " + body.dump();
  }
  body = {{"content", call.args[1]}, {"msg_type", 0}, {answerKey, answers}};
  const bool group = call.function == "发送群消息" && !call.args[0].empty();
  path = group ? "/v2/groups/" + call.args[0] + "/messages"
               : "/v2/users/" + (call.args[0].empty() ? std::string(step.user) : call.args[0]) +
                     "/messages";
  return "POST " + path + " " + body.dump();
}

std::string Received(const test::ReceivedCall& call) {
  json body = call.body;
  body.erase("msg_seq");
  return call.method + " " + call.path + " " + body.dump();
}

TEST(QqbotParity, TheWebhookAnswersAndWritesAsTheExportsDo) {
  yx::test::TempDir plugin;
  yx::test::TempDir service;
  const std::string master = platform::Utf8ToGbk("[主人ID]\r\n主人ID=") + kMaster + "\r\n";
  const std::string deployment = platform::Utf8ToGbk(
      "[部署]\r\n欢迎模板ID=102000001_1700000000\r\n欢迎按钮ID=102000001_1700000001\r\n");
  for (yx::test::TempDir* folder : {&plugin, &service}) {
    folder->WriteFile(std::string(kData) + "修仙设置/主人ID.ini", master);
    folder->WriteFile(std::string(kData) + "修仙设置/部署.ini", deployment);
  }
  auto clock = std::make_shared<ManualClock>(LocalDateTime{2024, 10, 7, 9, 0, 0, 0});
  IniStore::For(plugin.PathOf(kData)).SetClock(clock);
  IniStore::For(service.PathOf(kData)).SetClock(clock);

  yx::test::FakeHost host;
  SetRunDirectory(plugin.path());
  char name[256];
  char description[256];
  ASSERT_EQ(Init(name, description, host.FunctionTableGbk().c_str()), 1);
  Enable();

  test::FakeOpenApi api;
  QqbotOptions options;
  options.listenPort = 0;
  options.appId = "102000001";
  options.secret = kSecret;
  options.apiBase = api.base();
  options.tokenUrl = api.tokenUrl();
  options.dataFolder = service.PathOf(kData);
  yx::test::QuietLog log;
  QqbotDoor door(options, log);
  ASSERT_TRUE(door.Start());
  std::thread serving([&] { door.Run(); });
  test::CallbackPoster poster(door.listeningPort(), kSecret);

  int n = 0;
  size_t answered = 0;
  for (const Step& step : kScript) {
    SCOPED_TRACE(std::string(step.user) + ": " + step.text);
    ++n;
    host.ClearCalls();
    api.Clear();
    std::string answers;
    std::string interactionId;
    const json callback = CallbackOf(step, n, answers, interactionId);
    PlayThroughExports(step, n, interactionId);
    std::vector<yx::test::FakeHostCall> expected;
    for (const yx::test::FakeHostCall& call : host.Calls()) {
      if (call.function != "输出日志") expected.push_back(call);
    }
    ASSERT_EQ(poster.Post(callback.dump()), 200);
    const std::vector<test::ReceivedCall> received =
        api.WaitFor(expected.size(), std::chrono::seconds(10));
    ASSERT_EQ(received.size(), expected.size());
    answered += received.size();

    const bool byEvent = step.kind == Kind::kFriendAdd || step.kind == Kind::kButton;
    std::multiset<std::string> want;
    std::multiset<std::string> got;
    for (const auto& call : expected) want.insert(Expected(call, step, answers, byEvent));
    int seq = 0;
    for (const test::ReceivedCall& call : received) {
      got.insert(Received(call));
      if (call.method == "POST") {
        EXPECT_EQ(call.body["msg_seq"], ++seq) << call.body.dump();
      }
    }
    EXPECT_EQ(got, want);
    clock->AdvanceSeconds(100);
  }
  // One call a step, but none for the unknown button, two for the duel and three for the new
  // presser's first press (the answer, the registration, the payment).
  EXPECT_EQ(answered, std::size(kScript) - 1 + 1 + 2);
  door.RequestStop();
  serving.join();
  Disable();
  Uninit();

  yx::test::ExpectSameGameFiles(plugin, service, kData);
}

}  // namespace
}  // namespace yx::qqbot
