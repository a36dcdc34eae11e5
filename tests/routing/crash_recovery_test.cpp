// Commands that change several files, stopped by a crash at every step of their commit in
// turn (the temporaries before the journal, before and after the journal's sync, between the
// files, between a temporary and its rename, in the checkpoint's redo) and then reopened as a
// restarted plug-in would: the folder holds exactly the state before the command or the state
// after it, and the state after it from the journal's sync on, when the command counts as
// saved. The sect approval patches a line just before the tail it rewrites in the same file
// (宗门申请.ini); the quit removes lines from several sect files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cultivation/practice_and_mining.h"
#include "routing/sect_folder_seed.h"
#include "sect/sect_creation.h"
#include "sect/sect_membership.h"
#include "social/treasure_draws.h"
#include "store/clock.h"
#include "store/journal.h"
#include "store/player_registry.h"
#include "store/random.h"
#include "store/store.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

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

    bool saved = false;  // a crash at this step comes after the journal's sync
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
      EXPECT_EQ(DataFiles(crashed), saved ? after : before);
      if (steps[stop].rfind("journal ", 0) == 0) saved = true;
    }
    EXPECT_TRUE(saved);
  }
}

}  // namespace
}  // namespace yx
