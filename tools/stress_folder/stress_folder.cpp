// Two processes on one data folder, killed at random (SIGKILL) inside commands, start-ups and
// checkpoints, for a bounded time; then every acknowledged command is looked for in the files.
// Each process is stress_worker (the router, as both doors run it), natively or the Win32
// build's under Wine, so that "mixed" runs the two builds side by side.
//
//   stress_folder [--seconds S] [--mode native|wine|mixed] [--wine PATH] [--worker-exe PATH]
//
// Prints, per process where it says "+": kills, commands acknowledged; then acknowledged commands
// missing from the files (a sender
// without a PlayerId, or without its practice), PlayerIds given twice, broken lines. Exit 0
// when the last three are 0.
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
  std::string mode = "native";
  std::string wine = "/usr/bin/wine";
  std::string workerExe;  // the Win32 build's stress_worker.exe
};

// A running worker of one slot.
struct Slot {
  pid_t pid = 0;
  bool underWine = false;
  int generation = 0;
  char letter = 'a';
};

std::string ThisFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

pid_t Spawn(const std::vector<std::string>& words) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return ::posix_spawn(&pid, copy[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid
                                                                                           : 0;
}

void Start(Slot& slot, const Options& options, const fs::path& root) {
  const std::string prefix = std::string(1, slot.letter) + std::to_string(slot.generation++) + "-";
  const std::string acks = (root / (std::string("acks-") + slot.letter + ".txt")).string();
  const std::string data = (root / "data").string();
  if (slot.underWine) {
    // Wine's drive Z: is the Unix root.
    slot.pid = Spawn({options.wine, options.workerExe, "Z:" + data, prefix, "Z:" + acks,
                      "1000000000", "40", "0"});
  } else {
    // Wine waits for a lock a native process holds by trying again every 100 ms, so beside a
    // program under Wine the native one leaves the folder free between its commands, as
    // players do; otherwise the other would hardly ever get a turn.
    const std::string pause = options.mode == "mixed" ? "5" : "0";
    slot.pid =
        Spawn({ThisFolder() + "/stress_worker", data, prefix, acks, "1000000000", "40", pause});
  }
}

void Kill(Slot& slot) {
  if (slot.pid == 0) return;
  ::kill(slot.pid, SIGKILL);
  ::waitpid(slot.pid, nullptr, 0);
  slot.pid = 0;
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
    if (flag == "--seconds") options.seconds = std::atoi(argv[i + 1]);
    if (flag == "--mode") options.mode = argv[i + 1];
    if (flag == "--wine") options.wine = argv[i + 1];
    if (flag == "--worker-exe") options.workerExe = argv[i + 1];
  }
  if (options.mode != "native" && options.workerExe.empty()) {
    std::fprintf(stderr, "--mode %s needs --worker-exe (the Win32 build's stress_worker.exe)\n",
                 options.mode.c_str());
    return 2;
  }
  const char* scratch = std::getenv("TMPDIR");
  std::string pattern = std::string(scratch != nullptr ? scratch : "/tmp") + "/yx-stress.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path root = pattern;
  fs::create_directories(root / "data");

  Slot slots[2];
  slots[0].letter = 'a';
  slots[1].letter = 'b';
  slots[0].underWine = options.mode == "wine";
  slots[1].underWine = options.mode != "native";
  for (Slot& slot : slots) Start(slot, options, root);

  std::mt19937 random(12345);
  const bool slow = options.mode != "native";  // Wine takes a while to start a program
  std::uniform_int_distribution<int> pause(slow ? 300 : 20, slow ? 2500 : 400);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  int kills[2] = {0, 0};
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    const size_t victim = random() % 2;
    Kill(slots[victim]);
    ++kills[victim];
    Start(slots[victim], options, root);
  }
  for (Slot& slot : slots) Kill(slot);

  // The next start replays what the kills left; then every acknowledged command must be there.
  yx::IniStore store((root / "data").string() + "/");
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
  for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
    if (entry.path().extension() != ".ini") continue;
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    broken += BrokenLines(bytes.str());
  }
  auto build = [](const Slot& slot) { return slot.underWine ? "Win32 under Wine" : "native"; };
  std::printf(
      "| processes | seconds | kills | acknowledged | lost | PlayerIds twice | broken lines | "
      "players |\n|---|---:|---:|---:|---:|---:|---:|---:|\n"
      "| %s + %s | %d | %d + %d | %zu + %zu | %zu + %zu | %zu | %zu | %zu |\n",
      build(slots[0]), build(slots[1]), options.seconds, kills[0], kills[1], acknowledged[0],
      acknowledged[1], lost[0], lost[1], givenTwice, broken, idOf.size());
  const bool whole = lost[0] + lost[1] == 0 && givenTwice == 0 && broken == 0;
  // A folder that lost something stays for a look.
  std::error_code ignored;
  if (whole) fs::remove_all(root, ignored);
  if (!whole) std::fprintf(stderr, "kept: %s\n", root.string().c_str());
  return whole ? 0 : 1;
}
