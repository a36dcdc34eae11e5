// bench_onebot: what the OneBot door adds to a command. The service runs in this process on a
// data folder of its own and is driven over loopback by 1, 4 and 16 connections at once, each
// playing an implementation that sends one group message, waits for the reply, answers the API
// call and sends the next (closed loop); the time is from the event sent to the reply read.
// In the same run the plug-in's exports play the same commands on a folder of the same players,
// taking turns with the single connection.
// Commands: 菜单 (writes nothing) and 修炼, each 修炼 by a player who has not practised yet.
// Every reply is checked: one per event, to the event's group, answering the event's message.
//
//   bench_onebot [commands per connection, default 1000]
#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "bench_support/bench_support.h"
#include "bench_support/door_bench.h"
#include "host/exports.h"
#include "host/plugin_state.h"
#include "onebot/service.h"
#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/quiet_log.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using yx::bench::Clock;
using yx::bench::DoorFigures;
using yx::bench::MillisecondsSince;
using yx::bench::PlayGroupThroughExports;
using yx::bench::PopulateUnpractised;
using yx::bench::PrintDoorRow;
using yx::bench::Sum;
using yx::bench::Utf8;

constexpr int kFirstUser = 1'000'000;  // QQ-number-like ids, the same in both folders

// The command of event `i` of connection `c`: 菜单 by a registered player, or 修炼 by the next
// one who has not practised.
struct Load {
  std::string command;
  int connections = 1;
  int perConnection = 1000;
  int firstPlayer = 0;  // index of the first player this load's 修炼 uses
};

int UserOf(const Load& load, int connection, int i) {
  return kFirstUser + load.firstPlayer + connection * load.perConnection + i;
}

// One closed-loop connection playing an implementation. `between` runs after each reply.
void RunConnection(uint16_t port, const Load& load, int connection, DoorFigures& figures,
                   const std::function<void(int)>& between) {
  asio::io_context io;
  websocket::stream<tcp::socket> ws(io);
  ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  ws.next_layer().set_option(tcp::no_delay(true));
  const std::string selfId = std::to_string(80000 + connection);
  ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
    request.set("X-Self-ID", selfId);
    request.set("X-Client-Role", "Universal");
  }));
  ws.handshake("127.0.0.1", "/onebot/v11/ws");
  ws.text(true);
  beast::flat_buffer buffer;
  const int64_t group = 500000 + connection;
  // One more event than measured: a 菜单 whose reply shows that nothing else is still coming.
  for (int i = 0; i <= load.perConnection; ++i) {
    const bool last = i == load.perConnection;
    // Unique over the whole run: the service plays a repeated (self_id, message_id) once.
    static std::atomic<int64_t> lastMessageId{0};
    const int64_t messageId = ++lastMessageId;
    const json event = {
        {"post_type", "message"},
        {"message_type", "group"},
        {"sub_type", "normal"},
        {"self_id", std::stoll(selfId)},
        {"user_id", last ? kFirstUser : UserOf(load, connection, i)},
        {"group_id", group},
        {"message_id", messageId},
        {"message",
         json::array({{{"type", "text"}, {"data", {{"text", last ? "菜单" : load.command}}}}})}};
    const std::string frame = event.dump();
    const Clock::time_point sent = Clock::now();
    ws.write(asio::buffer(frame));
    buffer.clear();
    ws.read(buffer);
    const double elapsed = MillisecondsSince(sent);
    const json call = json::parse(beast::buffers_to_string(buffer.data()));
    const json& params = call["params"];
    const bool right = call["action"] == "send_group_msg" && params["group_id"] == group &&
                       params["message"][0]["data"]["id"] == std::to_string(messageId);
    if (!right) ++figures.wrong;
    if (!last) {
      figures.latencies.push_back(elapsed);
      ++figures.replies;
    }
    const json answer = {{"status", "ok"}, {"retcode", 0}, {"echo", call["echo"]}};
    ws.write(asio::buffer(answer.dump()));
    if (!last && between) between(i);
  }
  ws.close(websocket::close_code::normal);
}

DoorFigures RunOneBot(uint16_t port, const Load& load,
                      const std::function<void(int)>& between = {}) {
  std::vector<DoorFigures> each(load.connections);
  std::vector<std::thread> threads;
  for (int c = 0; c < load.connections; ++c) {
    threads.emplace_back([&, c] { RunConnection(port, load, c, each[c], between); });
  }
  for (std::thread& thread : threads) thread.join();
  DoorFigures all = Sum(each);
  all.wrong += load.connections * load.perConnection - all.replies;
  return all;
}

// The exports play command `i` of the load, as the first connection's player of the same
// index does through the service.
void PlayThroughExports(yx::test::FakeHost& host, const Load& load, int i, DoorFigures& figures) {
  PlayGroupThroughExports(host, "500000", std::to_string(UserOf(load, 0, i)), std::to_string(i + 1),
                          load.command, figures);
}

void PrintRow(const char* door, int callers, const Load& load, const DoorFigures& figures) {
  PrintDoorRow(door, 11, callers, load.command, figures);
}

}  // namespace

int main(int argc, char** argv) {
  const int perConnection = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_onebot";
  std::filesystem::remove_all(root);
  const int players = perConnection * (1 + 1 + 4 + 16) + 1;
  const std::string serviceFolder = Utf8(root / "service" / "插件数据" / "云岫问道录");
  const std::string pluginRun = Utf8(root / "plugin");
  const auto qqNumber = [](int i) { return std::to_string(kFirstUser + i); };
  PopulateUnpractised(serviceFolder, players, qqNumber);
  PopulateUnpractised(pluginRun + "/插件数据/云岫问道录", players, qqNumber);

  // The plug-in, through its exports.
  yx::test::FakeHost host;
  yx::SetRunDirectory(pluginRun);
  char name[256];
  char description[256];
  if (Init(name, description, host.FunctionTableGbk().c_str()) != 1) return 1;
  Enable();

  // The service, listening on a free loopback port.
  yx::onebot::ServiceOptions options;
  options.listenPort = 0;
  options.dataFolder = serviceFolder;
  yx::test::QuietLog log;
  yx::onebot::Service service(options, log);
  if (!service.Start()) return 1;
  std::thread serving([&] { service.Run(); });

  std::printf("%d commands per connection; times in ms from the event sent to the reply read\n\n",
              perConnection);
  std::printf("| door    | connections | command | replies | wrong | p50 | p99 |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|\n");
  int used = 0;  // players whose 修炼 is spent
  for (const char* command : {"菜单", "修炼"}) {
    Load load{command, 1, perConnection, 0};
    if (load.command == "修炼") {
      load.firstPlayer = used;
      used += perConnection;
    }
    // One connection and the exports take turns, command by command, so that both see the
    // same machine (the disk's sync times drift with what else runs).
    DoorFigures exports;
    const DoorFigures single = RunOneBot(
        service.listeningPort(), load, [&](int i) { PlayThroughExports(host, load, i, exports); });
    PrintRow("exports", 1, load, exports);
    PrintRow("onebot", 1, load, single);
    for (int connections : {4, 16}) {
      Load door{command, connections, perConnection, 0};
      if (door.command == "修炼") {
        door.firstPlayer = used;
        used += connections * perConnection;
      }
      PrintRow("onebot", connections, door, RunOneBot(service.listeningPort(), door));
    }
  }

  service.RequestStop();
  serving.join();
  Disable();
  Uninit();
  std::filesystem::remove_all(root);
  return 0;
}
