// Times every command of the table through the plug-in's exports (a group message, as the host
// sends it: registration check, command, save) in a data folder of 100,000 players whose files
// hold extreme values: stamps, levels, counts and pools at the ends of their ranges, balances
// of 10^13 and 9223372036854775807 on the unlimited path, and 当前ID数 raised to 2147483647.
// Each command runs once untimed (so that every file has been read, as in a plug-in that has
// been running), then three times, each after its own preparation; the fastest and the slowest
// run are shown.
// Every command that writes ends with the store's commit, whose syncs depend on the disk: give a
// folder on a memory file system (/dev/shm) to see the commands' own work.
// Every command but 同舟共济 (which writes every player) should stay within 50 ms. 同舟共济
// writes every PlayerId up to the counter: it is timed with the true counter, with the counter
// 500000 above it (the most numbers without a balance it writes, within 1 s), and with
// 2147483647, which it refuses at once.
//
//   bench_extremes [players] [folder]     (defaults: 100000, a new folder under /tmp)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support/bench_support.h"
#include "host/exports.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace {

using yx::bench::Clock;
using yx::bench::MillisecondsSince;
using yx::bench::OpenIdOf;
using yx::bench::WriteDataFile;
namespace files = yx::files;

constexpr std::string_view kLowest = "-9223372036854775808";
constexpr std::string_view kHighest = "9223372036854775807";
constexpr std::string_view kHighest32 = "2147483647";

void WriteFile(std::string_view name, const std::string& text) {
  WriteDataFile(yx::DataRoot(), name, text);
}

// The players' files as a long-running game holds them, written directly: registering 100,000
// senders one message at a time would take far longer than everything measured here. Player 1
// is the master; 2 walks the unlimited path, 3 leads sect 1 with 6 as a member, 4 stands before
// the tribulation, 5 is in it, 7 is in seclusion since the lowest stamp.
void Populate(int players) {
  std::string ids = "[修仙ID]\r\n";
  std::string cultivation = "[修为]\r\n";
  std::string stones = "[灵石]\r\n";
  std::string realms = "[境界]\r\n";
  std::string practice = "[修炼CD]\r\n";
  std::string mining = "[开采CD]\r\n";
  std::string paths;
  std::string bags;
  for (int id = 1; id <= players; ++id) {
    const std::string key = std::to_string(id);
    ids += OpenIdOf(id) + "=" + key + "\r\n";
    // Balances at both ends of the range; the stamps too.
    cultivation += key + "=" + std::string(id % 2 ? kHighest : kLowest) + "\r\n";
    stones += key + "=" + std::string(id % 3 ? kHighest : kLowest) + "\r\n";
    practice += key + "=" + std::string(id % 2 ? kLowest : kHighest) + "\r\n";
    mining += key + "=" + std::string(id % 2 ? kHighest : kLowest) + "\r\n";
    const bool unlimited = id % 3 == 2;
    realms += key + "=" + std::string(unlimited ? "1000" : "40") + "\r\n";
    paths +=
        "[" + key + "]\r\n已选择=真\r\n修炼方向=" + (unlimited ? "无限练气" : "正常练气") + "\r\n";
    bags += "[" + key + "]\r\n一束鲜花=" + std::string(kHighest) +
            "\r\n心愿水晶球=" + std::string(kLowest) + "\r\n星月兔兔=" + std::string(kHighest) +
            "\r\n改名卡=" + std::string(kHighest) + "\r\n幸运币=" + std::string(kHighest) + "\r\n";
  }
  ids += "[当前ID数]\r\n当前ID数=" + std::to_string(players) + "\r\n";
  WriteFile(files::kIds, ids);
  WriteFile(files::kCultivation, cultivation);
  WriteFile(files::kStones, stones);
  WriteFile(files::kRealm, realms);
  WriteFile(files::kPathChoice, paths);
  WriteFile(files::kPracticeCooldown, practice);
  WriteFile(files::kMiningCooldown, mining);
  WriteFile("玩家背包.ini", bags);
  WriteFile("修仙藏宝阁.ini", "[总卡池]\r\n总幸运币=" + std::string(kHighest) + "\r\n");
  WriteFile(files::kSeclusion, "[闭关]\r\n7=真\r\n");
  WriteFile(files::kSeclusionTime, "[7]\r\n闭关时间=" + std::string(kLowest) + "\r\n");
  WriteFile("切磋CD.ini", "[切磋时间]\r\n2=" + std::string(kLowest) +
                              "\r\n[被切磋时间]\r\n3=" + std::string(kHighest) + "\r\n");
  WriteFile("修仙好友/我的好友.ini",
            "[2]\r\n我的好友=|3|4|\r\n好友数量=" + std::string(kHighest32) +
                "\r\n[3]\r\n我的好友=|2|\r\n"
                "好友数量=-2147483648\r\n");
  WriteFile("修仙好友/好友亲密.ini",
            "[2]\r\n3=" + std::string(kHighest) + "\r\n4=" + std::string(kLowest) + "\r\n");
  WriteFile(files::kPlayerSect, "[是否有宗门]\r\n3=真\r\n6=真\r\n[玩家宗门]\r\n3=1\r\n6=1\r\n");
  WriteFile(files::kSectInfo, "[宗门数]\r\n当前宗门数=" + std::string(kHighest32) +
                                  "\r\n[1]\r\n宗门ID=1\r\n宗门名称=云岫宗\r\n宗门简介=暂无简介\r\n"
                                  "宗门经验=" +
                                  std::string(kHighest) + "\r\n宗门等级=" +
                                  std::string(kHighest32) + "\r\n宗门人数=2\r\n宗主ID=3\r\n");
  WriteFile(files::kSectContribution,
            "[1]\r\n3=" + std::string(kHighest) + "\r\n6=" + std::string(kLowest) + "\r\n");
  WriteFile(files::kSectOffice, "[1]\r\n3=宗主\r\n6=成员\r\n");
  WriteFile(files::kSectMembers, "[1]\r\n宗门成员=|3|6|\r\n");
  WriteFile(files::kSectConfig, "[1]\r\n宗门无需审核=否\r\n是否有副宗=假\r\n");
  WriteFile(files::kSectApplicants, "[1]\r\n申请列表=|8|\r\n");
  WriteFile(files::kSectApplication, "[申请中]\r\n8=真\r\n[申请中宗门]\r\n8=1\r\n");
  WriteFile(files::kSectCaveCooldown, "[前往宗门洞府CD]\r\n3=" + std::string(kLowest) + "\r\n");
}

// Values set between runs, outside the timing, through the plug-in's own store.
void Put(std::string_view file, std::string_view section, std::string_view key,
         std::string_view value) {
  yx::Store store = yx::IniStore::For(yx::DataRoot()).Open();
  store.Write(file, section, key, value);
  store.Commit();
}

void SetCounter(std::string_view count) {
  Put(files::kIds, files::kCounterSection, files::kCounterKey, count);
}

struct Command {
  int sender;
  std::string text;
  std::function<void()> prepare;  // before every run; may be empty
};

// A player on the unlimited path at `realm` holding `points`.
std::function<void()> Unlimited(std::string realm, std::string points) {
  return [=] {
    Put(files::kRealm, files::kRealmSection, "2", realm);
    Put(files::kCultivation, files::kCultivationSection, "2", points);
  };
}

struct Figures {
  double fastest = 1e300;
  double slowest = 0;
};

// Three runs, each after its preparation.
Figures Time(yx::test::FakeHost& host, const Command& command) {
  Figures figures;
  for (int run = 0; run < 3; ++run) {
    if (command.prepare) command.prepare();
    host.ClearCalls();
    const std::string user = yx::platform::Utf8ToGbk(OpenIdOf(command.sender));
    const std::string text = yx::platform::Utf8ToGbk(command.text);
    const auto start = Clock::now();
    onGroupMsg("", "bench", user.c_str(), "m", text.c_str(), "", "");
    const double ms = MillisecondsSince(start);
    figures.fastest = std::min(figures.fastest, ms);
    figures.slowest = std::max(figures.slowest, ms);
  }
  return figures;
}

// The first line of the last reply, to show what the command answered.
std::string Answer(const yx::test::FakeHost& host) {
  const std::vector<yx::test::FakeHostCall> sent = host.CallsTo("发送群消息");
  if (sent.empty()) return "(no reply)";
  std::string text = sent.back().args[1];
  std::string line;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find("\r\n", from);
    line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (line.find("─") == std::string::npos && line.find("━") == std::string::npos &&
        !line.empty()) {
      break;
    }
    if (end == std::string::npos) break;
    from = end + 2;
  }
  return line.size() > 60 ? line.substr(0, 60) + "…" : line;
}

void Print(const Command& command, const Figures& figures, const yx::test::FakeHost& host) {
  std::printf("  %-40s %8.1f %8.1f ms   %s\n",
              (OpenIdOf(command.sender) + ": " + command.text).c_str(), figures.fastest,
              figures.slowest, Answer(host).c_str());
}

std::vector<Command> EveryCommand() {
  const auto tribulation = [] { Put(files::kRealm, files::kRealmSection, "5", "41"); };
  const auto richInStones = [] {
    Put(files::kStones, files::kStonesSection, "2", kHighest);
    Put("修仙藏宝阁.ini", "总卡池", "总幸运币", kHighest);
  };
  const auto duel = [] {
    Put(files::kCultivation, files::kCultivationSection, "2", kHighest);
    Put(files::kCultivation, files::kCultivationSection, "3", kHighest);
    Put("切磋CD.ini", "切磋时间", "2", kLowest);
    Put("切磋CD.ini", "被切磋时间", "3", kLowest);
  };
  return {
      {2, "修炼", {}},
      {2, "开采", {}},
      {2, "修仙个人信息", {}},
      {2, "修仙签到", {}},
      {2, "开始闭关", {}},
      {7, "结束闭关", {}},
      {9, "确认开始闭关", {}},
      {7, "确认结束闭关",
       [] {
         Put(files::kSeclusion, files::kSeclusionSection, "7", "真");
         Put(files::kSeclusionTime, "7", "闭关时间", kLowest);
       }},
      {2, "突破", Unlimited("1000", std::string(kHighest))},
      {2, "选择无限练气", {}},
      {2, "选择正常练气", {}},
      {2, "确认选择无限练气", {}},
      {2, "确认选择正常练气", {}},
      {2, "查询修仙者3", {}},
      {5, "渡劫", tribulation},
      {5, "选择羽化升仙", {}},
      {5, "选择坠入魔道", {}},
      {5, "确认选择羽化升仙", {}},
      {5, "确认选择坠入魔道", {}},
      {2, "一键突破", Unlimited("1000", "10000000000000")},
      {2, "一键突破", Unlimited("1000", std::string(kHighest))},
      {2, "一键突破", Unlimited("-2147483648", "10000000000000")},
      {2, "一键突破", Unlimited("0", "0")},
      {4, "一键突破",
       [] {
         Put(files::kRealm, files::kRealmSection, "4", "1");
         Put(files::kCultivation, files::kCultivationSection, "4", kHighest);
       }},
      {3, "我的宗门", {}},
      {2, "查询宗门1", {}},
      {10, "创建宗门", {}},
      {11, "加入宗门1", {}},
      {11, "撤回加入宗门申请", {}},
      {3, "宗门审核", {}},
      {3, "同意宗门成员8", {}},
      {3, "拒绝宗门成员8", {}},
      {3, "宗门签到", {}},
      {3, "前往宗门洞府", {}},
      {3, "宗门升级", {}},
      {3, "供奉宗门9223372036854775807", {}},
      {3, "宗门管理", {}},
      {3, "设置宗门无需审核", {}},
      {3, "设置宗门需要审核", {}},
      {2, "宗门列表", {}},
      {3, "设置宗门名称云岫", {}},
      {3, "设置宗门简介云岫之巅", {}},
      {6, "退出宗门", {}},
      {8, "确认退出宗门", {}},
      {3, "踢出宗门成员8", {}},
      {3, "设置副宗6", {}},
      {3, "取消副宗6", {}},
      {12, "转让宗门3", {}},
      {3, "宗门成员列表", {}},
      {2, "藏宝阁单抽", richInStones},
      {2, "藏宝阁十连", richInStones},
      {2, "藏宝阁百连", richInStones},
      {2, "切磋3", duel},
      {2, "修仙者人数", {}},
      {2, "菜单", {}},
      {2, "排行榜", {}},
      {2, "设置性别男", {}},
      {2, "修为榜", {}},
      {2, "灵石榜", {}},
      {2, "我的背包", {}},
      {2, "我的好友", {}},
      {2, "添加好友99999", {}},
      {2, "好友申请列表", {}},
      {99999, "同意好友2", {}},
      {3, "拒绝好友2", {}},
      {3, "删除好友2", {}},
      {1, "赐修为2:9223372036854775807", {}},
      {1, "赐灵石2:-9223372036854775808", {}},
      {1, "宗门名称审核", {}},
      {1, "宗门简介审核", {}},
      {1, "宗门名称审核通过1", {}},
      {1, "宗门简介审核通过1", {}},
      {2, "修仙公告", {}},
      {2, "修仙菜单", {}},
      {2, "宗门菜单", {}},
      {2, "领取补偿", {}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::filesystem::path folder;
  if (argc > 2) {
    folder = argv[2];
  } else {
    folder = std::filesystem::temp_directory_path() / ("bench_extremes_" + std::to_string(players));
    std::filesystem::remove_all(folder);
  }
  std::filesystem::create_directories(folder);
  const std::u8string run = folder.generic_u8string();
  yx::SetRunDirectory(std::string(run.begin(), run.end()));

  yx::test::FakeHost host;
  const std::string table = host.FunctionTableGbk();
  char name[yx::kHostBufferSize];
  char description[yx::kHostBufferSize];
  if (Init(name, description, table.c_str()) != 1) {
    std::fprintf(stderr, "Init refused the function table\n");
    return 1;
  }
  Enable();
  auto start = Clock::now();
  Populate(players);
  WriteFile(files::kMaster, "[主人ID]\r\n主人ID=boss\r\n");
  Disable();
  Enable();
  std::printf("wrote %d players in %.0f ms (%s)\n", players, MillisecondsSince(start),
              yx::DataRoot().c_str());
#ifdef NDEBUG
  std::printf("optimised build\n");
#else
  std::printf("debug build: figures are not representative\n");
#endif

  // Every command runs once before any timing, so every file has been read, as a running
  // plug-in has long read them.
  for (const Command& command : EveryCommand()) Time(host, command);

  std::printf("\n%-42s %8s %8s\n", "", "fastest", "slowest of 3 runs");
  const std::string trueCount = std::to_string(players);
  const std::string mostCount = std::to_string(players + 500000);
  std::printf("同舟共济 with 当前ID数 = %s, %s (the numbers above %s without a balance), %s:\n",
              trueCount.c_str(), mostCount.c_str(), trueCount.c_str(), kHighest32.data());
  const Command grantAll{1, "同舟共济100", {}};
  SetCounter(trueCount);
  Print(grantAll, Time(host, grantAll), host);
  // Each run starts from the true players' balances, read in before the timing, so that every
  // run appends them all.
  const std::string balances = yx::platform::GbkToUtf8(
      yx::platform::ReadWholeFile(yx::DataRoot() + std::string(files::kStones)).value_or(""));
  const Command grantMost{
      1, "同舟共济100", [&] {
        SetCounter(mostCount);
        WriteFile(files::kStones, balances);
        yx::IniStore::For(yx::DataRoot()).Open().Read(files::kStones, files::kStonesSection, "1");
      }};
  const Figures most = Time(host, grantMost);
  Print(grantMost, most, host);
  std::printf("  slowest %.1f ms (%s)\n", most.slowest,
              most.slowest <= 1000 ? "within 1 s" : "OVER 1 s");
  WriteFile(files::kStones, balances);
  SetCounter(kHighest32);
  Print(grantAll, Time(host, grantAll), host);

  // What any command pays whose write changes the length of one value in a file of 100,000
  // lines (the store then writes the whole file): ordinary values, for comparison.
  std::printf("\nan ordinary write that changes a value's length in 玩家修为.ini:\n");
  const Command ordinary{
      1, "赐修为2:1", [] { Put(files::kCultivation, files::kCultivationSection, "2", "99999"); }};
  Print(ordinary, Time(host, ordinary), host);

  std::printf("\nevery command, 当前ID数 = 2147483647:\n");
  Figures worst;
  std::string slowestText;
  for (const Command& command : EveryCommand()) {
    const Figures figures = Time(host, command);
    if (figures.slowest > worst.slowest) {
      worst = figures;
      slowestText = command.text;
    }
    Print(command, figures, host);
  }
  std::printf("\nslowest command: %s, %.1f ms (%s)\n", slowestText.c_str(), worst.slowest,
              worst.slowest <= 50 ? "within 50 ms" : "OVER 50 ms");
  Disable();
  Uninit();
  if (argc <= 2) std::filesystem::remove_all(folder);
  return 0;
}
