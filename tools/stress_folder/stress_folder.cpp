// Two processes on one data folder, killed at random (SIGKILL) inside commands, start-ups and
// checkpoints, for a bounded time; then every acknowledged command is looked for in the files.
// Each process is one of:
//   router     stress_worker calling the router, as both doors do
//   exports    stress_worker as a chat-bot host loading libyunxiu.so through its exports
//   onebot     yunxiu-onebot connecting to a OneBot implementation played by stress_peer.py
// and the same with "-wine" for the Win32 build's stress_worker.exe, yunxiu.dll and
// yunxiu-onebot.exe under Wine, so that a pair can run the two builds side by side.
//
//   stress_folder [--seconds S] [--pair KIND+KIND] [--wine PATH] [--worker-exe PATH]
//                 [--dll PATH] [--onebot-exe PATH]
//   --mode native|wine|mixed  stands for --pair router+router, router-wine+router-wine,
//                             router+router-wine
//
// Prints, per process where it says "+": kills, commands acknowledged; then acknowledged commands
// missing from the files (a sender without a PlayerId, or without its practice), PlayerIds given
// twice, broken lines. Exit 0 when the last three are 0.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "store/store.h"
#include "world/player_files.h"
#include "world/registry_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
  int seconds = 60;
  std::string pair = "router+router";
  std::string wine = "/usr/bin/wine";
  std::string workerExe;  // the Win32 build's stress_worker.exe
  std::string dll;        // the Win32 build's yunxiu.dll
  std::string onebotExe;  // the Win32 build's yunxiu-onebot.exe
};

// A running process of one slot, and for a service the implementation it connects to.
struct Slot {
  std::string kind;  // router, exports or onebot
  bool underWine = false;
  bool besideWine = false;  // native, with a process under Wine in the other slot
  char letter = 'a';
  pid_t pid = 0;
  pid_t peer = 0;
  std::string peerPort;
  int generation = 0;
};

std::string ThisFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// Starts a program with its output appended to `log`: 0 when it cannot start.
pid_t Spawn(const std::vector<std::string>& words, const std::string& log) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : 0;
}

std::string AcksFile(const Slot& slot, const fs::path& root) {
  return (root / (std::string("acks-") + slot.letter + ".txt")).string();
}
std::string LogFile(const Slot& slot, const fs::path& root) {
  return (root / (std::string("log-") + slot.letter + ".txt")).string();
}

// The plug-in's data folder lies beside the library it is loaded from: the run's copy.
fs::path PluginCopy(const Slot& slot, const fs::path& root) {
  return root / (slot.underWine ? "yunxiu.dll" : "libyunxiu.so");
}

// Under Wine, drive Z: is the Unix root.
std::string Seen(const Slot& slot, const std::string& path) {
  return slot.underWine ? "Z:" + path : path;
}

// The OneBot implementation of a service slot, for the whole run: its users are numbered from
// (slot + 1) * 10^12, so that no two slots share one.
bool StartPeer(Slot& slot, const fs::path& root) {
  const std::string portFile = (root / (std::string("port-") + slot.letter + ".txt")).string();
  const std::string firstUser = std::to_string((slot.letter - 'a' + 1) * 1000000000000LL);
  // Beside Wine the native service leaves the folder free between its commands (see Start).
  slot.peer = Spawn({"/usr/bin/python3", YX_STRESS_PEER, portFile, AcksFile(slot, root), firstUser,
                     slot.besideWine ? "5" : "0"},
                    LogFile(slot, root));
  for (int tries = 0; slot.peer != 0 && tries < 200 && slot.peerPort.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream(portFile) >> slot.peerPort;
  }
  return !slot.peerPort.empty();
}

void Start(Slot& slot, const Options& options, const fs::path& root) {
  const std::string data = (root / "插件数据" / "云岫问道录").string();
  std::vector<std::string> words;
  if (slot.underWine) words.push_back(options.wine);
  if (slot.kind == "onebot") {
    words.insert(words.end(),
                 {slot.underWine ? options.onebotExe : YX_STRESS_ONEBOT, "--connect",
                  "ws://127.0.0.1:" + slot.peerPort + "/", "--data", Seen(slot, data)});
  } else {
    // Wine waits for a lock a native process holds by trying again every 100 ms, so beside a
    // program under Wine the native one leaves the folder free between its commands, as
    // players do; otherwise the other would hardly ever get a turn.
    const std::string pause = slot.besideWine ? "5" : "0";
    const std::string prefix =
        std::string(1, slot.letter) + std::to_string(slot.generation++) + "-";
    const std::string where = slot.kind == "router" ? data : PluginCopy(slot, root).string();
    words.insert(words.end(), {slot.underWine ? options.workerExe : ThisFolder() + "/stress_worker",
                               slot.kind, Seen(slot, where), prefix,
                               Seen(slot, AcksFile(slot, root)), "1000000000", "40", pause});
  }
  slot.pid = Spawn(words, LogFile(slot, root));
}

void Kill(pid_t& pid) {
  if (pid == 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = 0;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Lines that are no header, entry, comment or blank, or that lack their CR LF.
size_t BrokenLines(const std::string& bytes) {
  size_t broken = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return broken + 1;
    const std::string line = bytes.substr(start, end - start);
    const bool whole = line.empty() || line[0] == ';' || (line[0] == '[' && line.back() == ']') ||
                       (line.find('=') != std::string::npos && line[0] != '=');
    if (!whole || line.find('\0') != std::string::npos) ++broken;
    start = end + 2;
  }
  return broken;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--seconds") options.seconds = std::atoi(value.c_str());
    if (flag == "--pair") options.pair = value;
    if (flag == "--mode" && value == "native") options.pair = "router+router";
    if (flag == "--mode" && value == "wine") options.pair = "router-wine+router-wine";
    if (flag == "--mode" && value == "mixed") options.pair = "router+router-wine";
    if (flag == "--wine") options.wine = value;
    if (flag == "--worker-exe") options.workerExe = value;
    if (flag == "--dll") options.dll = value;
    if (flag == "--onebot-exe") options.onebotExe = value;
  }
  Slot slots[2];
  const size_t plus = options.pair.find('+');
  const std::string kinds[2] = {options.pair.substr(0, plus),
                                plus == std::string::npos ? "" : options.pair.substr(plus + 1)};
  for (size_t i = 0; i < 2; ++i) {
    slots[i].letter = static_cast<char>('a' + i);
    slots[i].underWine = kinds[i].ends_with("-wine");
    slots[i].kind = kinds[i].substr(0, kinds[i].size() - (slots[i].underWine ? 5 : 0));
    if (slots[i].kind != "router" && slots[i].kind != "exports" && slots[i].kind != "onebot") {
      std::fprintf(stderr,
                   "--pair %s: expected KIND+KIND, each router, exports or onebot, "
                   "with -wine for the Win32 build under Wine\n",
                   options.pair.c_str());
      return 2;
    }
  }
  for (size_t i = 0; i < 2; ++i)
    slots[i].besideWine = !slots[i].underWine && slots[1 - i].underWine;
  for (const Slot& slot : slots) {
    const bool needsWorker = slot.underWine && slot.kind != "onebot";
    if ((needsWorker && options.workerExe.empty()) ||
        (slot.underWine && slot.kind == "exports" && options.dll.empty()) ||
        (slot.underWine && slot.kind == "onebot" && options.onebotExe.empty())) {
      std::fprintf(stderr,
                   "%s-wine needs the Win32 build's programs: --worker-exe "
                   "(stress_worker.exe) for router and exports, --dll (yunxiu.dll) for exports, "
                   "--onebot-exe (yunxiu-onebot.exe) for onebot\n",
                   slot.kind.c_str());
      return 2;
    }
  }
  const char* scratch = std::getenv("TMPDIR");
  std::string pattern = std::string(scratch != nullptr ? scratch : "/tmp") + "/yx-stress.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path root = pattern;
  const fs::path data = root / "插件数据" / "云岫问道录";
  fs::create_directories(data);
  for (const Slot& slot : slots) {
    if (slot.kind != "exports") continue;
    std::error_code copied;
    fs::copy_file(slot.underWine ? options.dll : YX_STRESS_PLUGIN, PluginCopy(slot, root),
                  fs::copy_options::overwrite_existing, copied);
    if (copied) {
      std::fprintf(stderr, "cannot copy the plug-in into %s: %s\n", root.c_str(),
                   copied.message().c_str());
      return 2;
    }
  }
  for (Slot& slot : slots) {
    if (slot.kind == "onebot" && !StartPeer(slot, root)) {
      std::fprintf(stderr, "the OneBot implementation did not start: %s\n",
                   LogFile(slot, root).c_str());
      for (Slot& started : slots) {
        Kill(started.pid);
        Kill(started.peer);
      }
      return 2;
    }
    Start(slot, options, root);
  }

  std::mt19937 random(12345);
  // Wine takes a while to start a program.
  const bool slow = slots[0].underWine || slots[1].underWine;
  std::uniform_int_distribution<int> pause(slow ? 300 : 20, slow ? 2500 : 400);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  int kills[2] = {0, 0};
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    const size_t victim = random() % 2;
    Kill(slots[victim].pid);
    ++kills[victim];
    Start(slots[victim], options, root);
  }
  for (Slot& slot : slots) Kill(slot.pid);
  // The implementations last: a reply on its way is acknowledged or not, never half-written.
  for (Slot& slot : slots) Kill(slot.peer);

  // The next start replays what the kills left; then every acknowledged command must be there.
  yx::IniStore store(data.string() + "/");
  yx::Store s = store.Open();
  std::map<std::string, std::string> idOf;
  std::map<std::string, int> holders;
  s.ForEachEntry(yx::files::kIds, yx::files::kIdSection,
                 [&](std::string_view sender, std::string_view id) {
                   idOf[std::string(sender)] = std::string(id);
                   ++holders[std::string(id)];
                 });
  size_t acknowledged[2] = {0, 0};
  size_t lost[2] = {0, 0};
  for (size_t slot = 0; slot < 2; ++slot) {
    const std::string acks = std::string("acks-") + slots[slot].letter + ".txt";
    for (const std::string& sender : Lines(root / acks)) {
      ++acknowledged[slot];
      auto found = idOf.find(sender);
      if (found == idOf.end() || s.ReadInt64(yx::files::kCultivation,
                                             yx::files::kCultivationSection, found->second) <= 0) {
        ++lost[slot];
        if (lost[0] + lost[1] <= 5) std::fprintf(stderr, "lost: %s\n", sender.c_str());
      }
    }
  }
  size_t givenTwice = 0;
  for (const auto& [id, count] : holders) givenTwice += count > 1 ? count - 1 : 0;
  size_t broken = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (entry.path().extension() != ".ini") continue;
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    broken += BrokenLines(bytes.str());
  }
  auto build = [](const Slot& slot) {
    return slot.kind + (slot.underWine ? " (Win32 under Wine)" : " (native)");
  };
  std::printf(
      "| processes | seconds | kills | acknowledged | lost | PlayerIds twice | broken lines | "
      "players |\n|---|---:|---:|---:|---:|---:|---:|---:|\n"
      "| %s + %s | %d | %d + %d | %zu + %zu | %zu + %zu | %zu | %zu | %zu |\n",
      build(slots[0]).c_str(), build(slots[1]).c_str(), options.seconds, kills[0], kills[1],
      acknowledged[0], acknowledged[1], lost[0], lost[1], givenTwice, broken, idOf.size());
  const bool whole = lost[0] + lost[1] == 0 && givenTwice == 0 && broken == 0;
  // A folder that lost something stays for a look.
  std::error_code ignored;
  if (whole) fs::remove_all(root, ignored);
  if (!whole) std::fprintf(stderr, "kept: %s\n", root.string().c_str());
  return whole ? 0 : 1;
}
