// The two front doors play the same game: one script of messages through the plug-in's exports
// and through yunxiu-onebot over a real WebSocket gets the same replies (line breaks as "\n",
// without the group framing) and leaves the same files, byte for byte. Both folders read one
// clock, and each door plays on one thread of its own, so the random rolls agree.
#include <gtest/gtest.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <thread>

#include "host/exports.h"
#include "host/plugin_state.h"
#include "onebot/service.h"
#include "platform/platform.h"
#include "store/clock.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "support/game_files.h"
#include "support/quiet_log.h"
#include "support/temp_dir.h"

namespace yx::onebot {
namespace {

namespace websocket = boost::beast::websocket;
using nlohmann::json;

constexpr std::string_view kData = "插件数据/云岫问道录/";
constexpr const char* kMaster = "10001";

struct Step {
  bool group;
  const char* user;
  const char* text;
};

// Cooldowns, a path, a breakthrough, sects, friends, draws, a duel, the master's grants, the
// compensation in both chats, rankings: most of what writes, and refusals beside them.
const Step kScript[] = {
    {true, "10002", "修炼"},           {true, "10002", "修炼"},
    {false, "10003", "修炼"},          {true, "10002", "开采"},
    {true, "10003", "修仙签到"},       {false, "10002", "修仙个人信息"},
    {true, "10002", "选择正常练气"},   {true, "10002", "确认选择正常练气"},
    {true, "10002", "突破"},           {true, "10003", "一键突破"},
    {true, "10001", "赐灵石2:900000"}, {true, "10001", "赐修为3:90000"},
    {true, "10001", "同舟共济500"},    {true, "10002", "创建宗门"},
    {true, "10002", "我的宗门"},       {true, "10003", "藏宝阁十连"},
    {true, "10002", "切磋3"},          {true, "10002", "领取补偿"},
    {false, "10002", "领取补偿"},      {true, "10002", "添加好友3"},
    {false, "10003", "同意好友2"},     {false, "10002", "我的好友"},
    {true, "10003", "修为榜"},         {true, "10002", "灵石榜"},
    {true, "10003", "修仙者人数"},     {false, "10003", "我的背包"},
    {true, "10003", "菜单"},           {false, "10002", "宗门菜单"},
};

// What the service sends for a reply the exports gave the host.
std::string AsOneBot(bool group, const std::string& text) {
  return OneBotText(group ? Conversation::kGroup : Conversation::kPrivate, text);
}

TEST(DoorParity, TheServiceAnswersAndWritesAsTheExportsDo) {
  test::TempDir plugin;
  test::TempDir service;
  const std::string master = platform::Utf8ToGbk("[主人ID]\r\n主人ID=") + kMaster + "\r\n";
  plugin.WriteFile(std::string(kData) + "修仙设置/主人ID.ini", master);
  service.WriteFile(std::string(kData) + "修仙设置/主人ID.ini", master);
  auto clock = std::make_shared<ManualClock>(LocalDateTime{2024, 10, 7, 9, 0, 0, 0});
  IniStore::For(plugin.PathOf(kData)).SetClock(clock);
  IniStore::For(service.PathOf(kData)).SetClock(clock);

  test::FakeHost host;
  SetRunDirectory(plugin.path());
  char name[256];
  char description[256];
  ASSERT_EQ(Init(name, description, host.FunctionTableGbk().c_str()), 1);
  Enable();

  ServiceOptions options;
  options.listenPort = 0;
  options.dataFolder = service.PathOf(kData);
  yx::test::QuietLog log;
  Service door(options, log);
  ASSERT_TRUE(door.Start());
  std::thread serving([&] { door.Run(); });

  boost::asio::io_context io;
  websocket::stream<tcp::socket> ws(io);
  ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), door.listeningPort()));
  ws.set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.set("X-Self-ID", "90000"); }));
  ws.handshake("127.0.0.1", "/onebot/v11/ws");
  ws.text(true);

  int messageId = 0;
  for (const Step& step : kScript) {
    SCOPED_TRACE(std::string(step.user) + ": " + step.text);
    const std::string id = std::to_string(++messageId);
    host.ClearCalls();
    const std::string text = platform::Utf8ToGbk(step.text);
    if (step.group) {
      onGroupMsg("", "777", step.user, id.c_str(), text.c_str(), "", "");
    } else {
      onFriendMsg("", step.user, id.c_str(), text.c_str(), "", "", "");
    }
    const std::vector<test::FakeHostCall> expected =
        host.CallsTo(step.group ? "发送群消息" : "发送单聊消息");
    ASSERT_FALSE(expected.empty());

    json event = {{"post_type", "message"},
                  {"self_id", 90000},
                  {"user_id", std::stoll(step.user)},
                  {"message_id", messageId},
                  {"message", step.text}};
    event["message_type"] = step.group ? "group" : "private";
    if (step.group) event["group_id"] = 777;
    ws.write(boost::asio::buffer(event.dump()));
    for (const test::FakeHostCall& reply : expected) {
      boost::beast::flat_buffer buffer;
      ws.read(buffer);
      const json call = json::parse(boost::beast::buffers_to_string(buffer.data()));
      const json& segments = call["params"]["message"];
      EXPECT_EQ(segments.back()["data"]["text"].get<std::string>(),
                AsOneBot(step.group, reply.args[1]));
      EXPECT_EQ(segments.size() == 2 ? segments[0]["data"]["id"].get<std::string>() : "0",
                reply.args[3]);
      ws.write(boost::asio::buffer(
          json{{"status", "ok"}, {"retcode", 0}, {"echo", call["echo"]}}.dump()));
    }
    clock->AdvanceSeconds(100);
  }
  ws.close(websocket::close_code::normal);
  door.RequestStop();
  serving.join();
  Disable();
  Uninit();

  yx::test::ExpectSameGameFiles(plugin, service, kData);
}

}  // namespace
}  // namespace yx::onebot
