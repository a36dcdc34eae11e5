// bench_qqbot: what the official platform's door adds to a command. The door runs in this
// process on a data folder of its own, with a fake OpenAPI on loopback, and is driven by 1 and
// 16 callers at once, each playing the platform: it posts one signed group callback, and once
// the reply's API call has arrived posts the next (closed loop); the time is from the callback
// sent to the reply's API call received, the signature check included. In the same run the
// plug-in's exports play the same commands on a folder of the same players, taking turns with
// the single caller.
// Commands: 菜单 (writes nothing) and 修炼, each 修炼 by a player who has not practised yet.
// Every reply is checked: one per callback, to the callback's group, answering its message.
//
//   bench_qqbot [commands per caller, default 1000]
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support/bench_support.h"
#include "bench_support/door_bench.h"
#include "host/exports.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "qqbot/callback_poster.h"
#include "qqbot/fake_openapi.h"
#include "qqbot/qqbot_door.h"
#include "support/fake_host.h"
#include "support/quiet_log.h"

namespace {

using nlohmann::json;
using yx::bench::Clock;
using yx::bench::DoorFigures;
using yx::bench::PlayGroupThroughExports;
using yx::bench::PrintDoorRow;
using yx::bench::Sum;
using yx::qqbot::test::ReceivedCall;

constexpr const char* kSecret = "bench-secret";
constexpr int kMostCallers = 16;

std::string OpenIdOf(int i) { return "BENCHPLAYER" + std::to_string(i); }
std::string GroupOf(int caller) { return "BENCHGROUP" + std::to_string(caller); }

struct Load {
  std::string command;
  int callers = 1;
  int perCaller = 1000;
  int firstPlayer = 0;  // index of the first player this load's 修炼 uses
};

int PlayerOf(const Load& load, int caller, int i) {
  return load.firstPlayer + caller * load.perCaller + i;
}

// Where the fake OpenAPI hands each caller the calls to its group.
class Mailboxes {
 public:
  void Deliver(const ReceivedCall& call) {
    const std::string prefix = "/v2/groups/BENCHGROUP";
    if (!call.path.starts_with(prefix)) {
      stray_.fetch_add(1);
      return;
    }
    const int caller = std::atoi(call.path.c_str() + prefix.size());
    if (caller < 0 || caller >= kMostCallers) {
      stray_.fetch_add(1);
      return;
    }
    Box& box = boxes_[caller];
    {
      std::lock_guard lock(box.mutex);
      box.calls.push_back(call);
    }
    box.arrived.notify_one();
  }

  // The next call to the caller's group, or nullopt after five seconds.
  std::optional<ReceivedCall> Next(int caller) {
    Box& box = boxes_[caller];
    std::unique_lock lock(box.mutex);
    if (!box.arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !box.calls.empty(); })) {
      return std::nullopt;
    }
    ReceivedCall call = box.calls.front();
    box.calls.erase(box.calls.begin());
    return call;
  }

  // Calls that came to no caller's group, or more than one for a callback.
  int stray() {
    int extra = stray_.load();
    for (Box& box : boxes_) {
      std::lock_guard lock(box.mutex);
      extra += static_cast<int>(box.calls.size());
      box.calls.clear();
    }
    return extra;
  }

 private:
  struct Box {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<ReceivedCall> calls;
  };
  Box boxes_[kMostCallers];
  std::atomic<int> stray_{0};
};

void RunCaller(uint16_t port, Mailboxes& mail, const Load& load, int caller, DoorFigures& figures,
               const std::function<void(int)>& between) {
  yx::qqbot::test::CallbackPoster poster(port, kSecret);
  static std::atomic<int64_t> lastId{0};
  for (int i = 0; i < load.perCaller; ++i) {
    const std::string id = std::to_string(++lastId);
    const json callback = {
        {"id", "GROUP_AT_MESSAGE_CREATE:" + id},
        {"op", 0},
        {"t", "GROUP_AT_MESSAGE_CREATE"},
        {"d",
         {{"id", "ROBOT1.0_" + id},
          {"content", " " + load.command},
          {"group_openid", GroupOf(caller)},
          {"author", {{"member_openid", OpenIdOf(PlayerOf(load, caller, i))}}}}}};
    const std::string body = callback.dump();
    const Clock::time_point sent = Clock::now();
    const int status = poster.Post(body);
    const std::optional<ReceivedCall> reply = status == 200 ? mail.Next(caller) : std::nullopt;
    if (!reply || reply->body["msg_id"] != "ROBOT1.0_" + id || reply->body["msg_seq"] != 1) {
      ++figures.wrong;
    } else {
      ++figures.replies;
      figures.latencies.push_back(
          std::chrono::duration<double, std::milli>(reply->at - sent).count());
    }
    if (between) between(i);
  }
}

DoorFigures RunDoor(uint16_t port, Mailboxes& mail, const Load& load,
                    const std::function<void(int)>& between = {}) {
  std::vector<DoorFigures> each(load.callers);
  std::vector<std::thread> threads;
  for (int c = 0; c < load.callers; ++c) {
    threads.emplace_back([&, c] { RunCaller(port, mail, load, c, each[c], between); });
  }
  for (std::thread& thread : threads) thread.join();
  DoorFigures all = Sum(each);
  all.wrong += mail.stray();
  return all;
}

// The exports play command `i` of the load, as the first caller's player of the same index
// does through the door.
void PlayThroughExports(yx::test::FakeHost& host, const Load& load, int i, DoorFigures& figures) {
  PlayGroupThroughExports(host, GroupOf(0), OpenIdOf(PlayerOf(load, 0, i)), std::to_string(i + 1),
                          load.command, figures);
}

void PrintRow(const char* door, int callers, const Load& load, const DoorFigures& figures) {
  PrintDoorRow(door, 7, callers, load.command, figures);
}

}  // namespace

int main(int argc, char** argv) {
  const int perCaller = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "bench_qqbot";
  std::filesystem::remove_all(root);
  const int players = perCaller * (1 + 1 + kMostCallers) + 1;
  const std::string serviceFolder = yx::bench::Utf8(root / "service" / "插件数据" / "云岫问道录");
  const std::string pluginRun = yx::bench::Utf8(root / "plugin");
  yx::bench::PopulateUnpractised(serviceFolder, players, &OpenIdOf);
  yx::bench::PopulateUnpractised(pluginRun + "/插件数据/云岫问道录", players, &OpenIdOf);

  yx::test::FakeHost host;
  yx::SetRunDirectory(pluginRun);
  char name[256];
  char description[256];
  if (Init(name, description, host.FunctionTableGbk().c_str()) != 1) return 1;
  Enable();

  Mailboxes mail;
  yx::qqbot::test::FakeOpenApi api;
  api.Watch([&mail](const ReceivedCall& call) { mail.Deliver(call); });
  yx::qqbot::QqbotOptions options;
  options.listenPort = 0;
  options.appId = "102000001";
  options.secret = kSecret;
  options.apiBase = api.base();
  options.tokenUrl = api.tokenUrl();
  options.dataFolder = serviceFolder;
  yx::test::QuietLog log;
  yx::qqbot::QqbotDoor door(options, log);
  if (!door.Start()) return 1;
  std::thread serving([&] { door.Run(); });

  std::printf(
      "%d commands per caller; times in ms, the exports' from the call to its return, the "
      "door's from the callback sent to the reply's API call received\n\n",
      perCaller);
  std::printf("| door    | callers | command | replies | wrong | p50 | p99 |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|\n");
  int used = 0;  // players whose 修炼 is spent
  for (const char* command : {"菜单", "修炼"}) {
    Load load{command, 1, perCaller, 0};
    if (load.command == "修炼") {
      load.firstPlayer = used;
      used += perCaller;
    }
    // The single caller and the exports take turns, command by command, so that both see the
    // same machine (the disk's sync times drift with what else runs).
    DoorFigures exports;
    const DoorFigures single = RunDoor(door.listeningPort(), mail, load,
                                       [&](int i) { PlayThroughExports(host, load, i, exports); });
    PrintRow("exports", 1, load, exports);
    PrintRow("qqbot", 1, load, single);
    Load many{command, kMostCallers, perCaller, 0};
    if (many.command == "修炼") {
      many.firstPlayer = used;
      used += kMostCallers * perCaller;
    }
    PrintRow("qqbot", kMostCallers, many, RunDoor(door.listeningPort(), mail, many));
  }

  door.RequestStop();
  serving.join();
  Disable();
  Uninit();
  std::filesystem::remove_all(root);
  return 0;
}
