// Commands that change several files, stopped by a crash at every step of their commit in
// turn (the temporaries before the journal, before and after the journal's sync, between the
// files, between a temporary and its rename, in the checkpoint's redo) and then reopened as a
// restarted plug-in would: the folder holds exactly the state before the command or the state
// after it, and the state after it from the journal's sync on, when the command counts as
// saved. The sect approval patches a line just before the tail it rewrites in the same file
// (宗门申请.ini); the quit removes lines from several sect files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cultivation/practice_and_mining.h"
#include "ini/ini_file.h"
#include "routing/sect_folder_seed.h"
#include "sect/sect_creation.h"
#include "sect/sect_membership.h"
#include "social/treasure_draws.h"
#include "store/clock.h"
#include "store/journal.h"
#include "store/random.h"
#include "store/store.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"
#include "world/player_registry.h"

namespace yx {
namespace {

struct Crash : std::runtime_error {
  Crash() : std::runtime_error("stopped") {}
};

struct CommandCase {
  const char* name;
  std::function<std::string(Store&)> run;
};

const CommandCase kCommands[] = {
    {"a ten-draw", [](Store& s) { return DrawTreasure(s, "1", "", 10); }},
    {"a sect founding", [](Store& s) { return CreateSect(s, "1", ""); }},
    {"a practice", [](Store& s) { return Practice(s, "1", ""); }},
    {"a sect approval", [](Store& s) { return ApproveSectApplicant(s, "2", "3", ""); }},
    {"a sect quit", [](Store& s) { return ConfirmLeaveSect(s, "5", ""); }},
};

std::map<std::string, std::string> DataFiles(const test::TempDir& dir) {
  std::map<std::string, std::string> files = dir.Files();
  files.erase(std::string(kJournalFileName));
  return files;
}

// Runs the command and a checkpoint in a store of its own, as a plug-in would between Enable
// and Disable; the hook sees every step.
std::string RunCommand(const test::TempDir& dir, const CommandCase& command,
                       std::function<bool(std::string_view, const std::string&)> hook) {
  IniStore store(dir.path());
  store.SetClock(std::make_shared<ManualClock>(test::kStart));
  store.SetStepHook(std::move(hook));
  Random::ThisThread().Seed(7);
  std::string reply;
  {
    Store s = store.Open();
    reply = command.run(s);
    EXPECT_TRUE(s.Commit().ok);
  }
  EXPECT_TRUE(store.Checkpoint());
  return reply;
}

// Stops the command at each of its steps in turn on a copy of `seed` and reopens the copy as a
// restarted plug-in would: `view` sees the state before until the journal's sync, and the
// state after from then on, when the command counts as saved.
template <class View, class State>
void CrashAtEachStep(const test::TempDir& seed, const CommandCase& command,
                     const std::vector<std::string>& steps, const View& view, const State& before,
                     const State& after) {
  bool saved = false;
  for (size_t stop = 0; stop < steps.size(); ++stop) {
    SCOPED_TRACE("stopped at " + steps[stop]);
    test::TempDir crashed;
    seed.CopyInto(crashed);
    size_t calls = 0;
    EXPECT_THROW(RunCommand(crashed, command,
                            [&](std::string_view, const std::string&) {
                              if (calls++ == stop) throw Crash();
                              return true;
                            }),
                 Crash);
    IniStore restarted(crashed.path());
    { Store s = restarted.Open(); }
    EXPECT_EQ(view(crashed), saved ? after : before);
    if (steps[stop].rfind("journal ", 0) == 0) saved = true;
  }
  EXPECT_TRUE(saved);
}

TEST(CrashRecoveryTest, EveryStepOfACommitLeavesTheCommandWhollyDoneOrNotAtAll) {
  for (const CommandCase& command : kCommands) {
    SCOPED_TRACE(command.name);
    test::TempDir seed;
    SeedSectFolder(seed);
    const auto before = DataFiles(seed);

    // A run without a crash gives the state after and the steps to stop at.
    std::vector<std::string> steps;
    test::TempDir clean;
    seed.CopyInto(clean);
    const std::string reply =
        RunCommand(clean, command, [&steps](std::string_view step, const std::string& file) {
          steps.push_back(std::string(step) + " " + file);
          return true;
        });
    const auto after = DataFiles(clean);
    ASSERT_NE(before, after) << reply;
    ASSERT_GE(steps.size(), 4u);

    CrashAtEachStep(seed, command, steps, DataFiles, before, after);
  }
}

// Changes far from the end of large files: an entry written anew after its section's last
// entry, a small section written anew at the end of its file, and, in a file whose dead lines
// are about to make up half of it, the compaction that writes it whole. A crash at any step
// leaves what any reader sees either before or after the command.
TEST(CrashRecoveryTest, EveryStepOfAnInPlaceMoveAndOfACompactionIsWhollyDoneOrNotAtAll) {
  std::string points = "[points]\r\n";
  for (int id = 1; points.size() <= (size_t{96} << 10); ++id) {
    points += std::to_string(id) + "=" + std::to_string(id * 7) + "\r\n";
  }
  points += "[now]\r\nx=1\r\n";
  std::string paths;
  for (int id = 1; paths.size() <= (size_t{96} << 10); ++id) {
    paths += "[" + std::to_string(id) + "]\r\npath=normal\r\n";
  }
  // Dead lines just short of half of the file.
  const std::string dead = "; " + std::string(60, ' ') + "\r\n";
  std::string crowded = "[points]\r\n";
  for (int id = 1; crowded.size() <= (size_t{96} << 10); ++id) {
    crowded += dead + std::to_string(id) + "=" + std::string(56, '1') + "\r\n";
  }
  crowded.replace(crowded.find(dead), dead.size(),
                  "7=" + std::string(dead.size() - 4, '7') + "\r\n");
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::string section, key, value;
    const char* expectedStep;
  };
  const Case cases[] = {
      {"an entry written anew", "big.ini", points, "points", "5", "123456789", "patch"},
      {"a section written anew", "paths.ini", paths, "20", "path", "unlimited-path", "patch"},
      {"a compaction", "crowded.ini", crowded, "points", "3", std::string(200, '3'), "compact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir seed;
    seed.WriteFile(c.file, c.bytes);
    const CommandCase command{c.name, [&c](Store& s) {
                                EXPECT_TRUE(s.Write(c.file, c.section, c.key, c.value));
                                return std::string();
                              }};
    auto reads = [&c](const test::TempDir& dir) {
      std::optional<IniFile> file = IniFile::Parse(dir.ReadFile(c.file).value_or(""));
      std::string all;
      if (!file) return all;
      for (const char* section : {"points", "now", "19", "20", "21"}) {
        for (const char* key : {"1", "3", "5", "6", "7", "x", "path"}) {
          all += std::string(file->Get(section, key).value_or("<absent>")) + "\n";
        }
      }
      return all;
    };
    const std::string before = reads(seed);
    std::vector<std::string> steps;
    test::TempDir clean;
    seed.CopyInto(clean);
    RunCommand(clean, command, [&steps](std::string_view step, const std::string& file) {
      steps.push_back(std::string(step) + " " + file);
      return true;
    });
    const std::string after = reads(clean);
    ASSERT_NE(before, after);
    EXPECT_NE(std::find(steps.begin(), steps.end(), c.expectedStep + (" " + c.file)), steps.end());
    CrashAtEachStep(seed, command, steps, reads, before, after);
  }
}

}  // namespace
}  // namespace yx
