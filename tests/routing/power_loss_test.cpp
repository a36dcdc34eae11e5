// Power losses during a run of sect commands, between two checkpoints. Nothing but the journal
// is synced per command, so any of the writes the commands made into the files may be lost.
// The writes are the ones each journal record says its command made (checked against the
// files of a run that did not stop); a power loss after the k-th record's sync leaves the
// first k records and a choice of those writes on disk, and the replay must then give exactly
// the files after the k-th command. The choices follow two models of what a file system keeps:
//   * strict POSIX: any subset of the writes, and a write that made the file longer may keep
//     the new length with zeros instead of its bytes;
//   * ext4 data=ordered: the size changes (longer writes, cuts, renames) reach the disk in the
//     order made, up to some point, while overwrites inside a file are kept or lost each alone.
// The replay works file by file, so each file's choices are tried with the other files as the
// k-th command left them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "routing/sect_folder_seed.h"
#include "sect/sect_membership.h"
#include "store/journal.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using Files = std::map<std::string, std::string>;

// One write a command made into a file, as a file system sees it.
struct FileWrite {
  enum class Kind { kWrite, kCut, kRename };
  Kind kind = Kind::kWrite;
  std::string file;
  uint64_t offset = 0;    // kWrite: where; kCut: the new length
  std::string bytes;      // kWrite
  std::string temporary;  // kRename: the temporary moved over the file
  bool longer = false;    // kWrite: the file grew
};

enum class Fate { kLost, kKept, kZeros };

void Apply(Files& files, const FileWrite& write, Fate fate) {
  if (fate == Fate::kLost) return;
  std::string& file = files[write.file];
  switch (write.kind) {
    case FileWrite::Kind::kWrite:
      if (file.size() < write.offset + write.bytes.size()) {
        file.resize(write.offset + write.bytes.size(), '\0');
      }
      if (fate == Fate::kKept) file.replace(write.offset, write.bytes.size(), write.bytes);
      break;
    case FileWrite::Kind::kCut:
      file.resize(write.offset);
      break;
    case FileWrite::Kind::kRename:
      file = files.at(write.temporary);
      files.erase(write.temporary);
      break;
  }
}

// The commands, in order; none of them checkpoints (the journal stays far below its limit).
const std::vector<std::function<std::string(Store&)>> kCommands = {
    [](Store& s) { return ApproveSectApplicant(s, "2", "3", ""); },
    [](Store& s) { return ApproveSectApplicant(s, "2", "4", ""); },
    [](Store& s) { return ConfirmLeaveSect(s, "5", ""); },
    [](Store& s) { return ConfirmLeaveSect(s, "3", ""); },
};

const std::string kJournal(kJournalFileName);

Files DataFiles(const test::TempDir& dir) {
  Files files = dir.Files();
  files.erase(kJournal);
  return files;
}

class PowerLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedSectFolder(seed_);
    states_.push_back(DataFiles(seed_));
    test::TempDir run;
    seed_.CopyInto(run);
    IniStore store(run.path());
    store.SetClock(std::make_shared<ManualClock>(test::kStart));
    for (const auto& command : kCommands) {
      Store s = store.Open();
      const std::string reply = command(s);
      ASSERT_TRUE(s.Commit().ok) << reply;
      states_.push_back(DataFiles(run));
    }
    const JournalContents journal = ParseJournal(*run.ReadFile(kJournal));
    ASSERT_EQ(journal.records.size(), kCommands.size());
    header_ = journal.header;
    records_ = journal.records;
  }

  // The writes of record k (from 1), made on the files as command k - 1 left them.
  std::vector<FileWrite> WritesOf(size_t k, Files& temporaries) {
    std::vector<FileWrite> writes;
    Files files = states_[k - 1];
    for (const JournalEntry& entry : records_[k - 1]) {
      if (entry.kind == JournalEntry::Kind::kWhole) {
        temporaries[entry.temporary] = states_[k].at(entry.file);
        writes.push_back({FileWrite::Kind::kRename, entry.file, 0, "", entry.temporary});
        continue;
      }
      EXPECT_EQ(entry.kind, JournalEntry::Kind::kInPlace);
      uint64_t size = files[entry.file].size();
      auto write = [&](const IniPlan::Patch& patch) {
        const bool longer = patch.offset + patch.bytes.size() > size;
        writes.push_back(
            {FileWrite::Kind::kWrite, entry.file, patch.offset, patch.bytes, "", longer});
        size = std::max<uint64_t>(size, patch.offset + patch.bytes.size());
      };
      for (const IniPlan::Patch& patch : entry.patches) write(patch);
      if (entry.tail) {
        write(*entry.tail);
        const uint64_t end = entry.tail->offset + entry.tail->bytes.size();
        if (end < size) writes.push_back({FileWrite::Kind::kCut, entry.file, end, "", ""});
      }
    }
    return writes;
  }

  std::string JournalOf(size_t records) const {
    std::string bytes = EncodeJournalHeader(header_);
    for (size_t k = 0; k < records; ++k) bytes += EncodeJournalRecord(records_[k]);
    return bytes;
  }

  // Replays the state in a folder of its own; the files it leaves.
  Files Replayed(const Files& files, const std::string& journal) {
    test::TempDir dir;
    for (const auto& [name, bytes] : files) dir.WriteFile(name, bytes);
    dir.WriteFile(kJournal, journal);
    IniStore restarted(dir.path());
    { Store s = restarted.Open(); }
    return DataFiles(dir);
  }

  test::TempDir seed_;
  std::vector<Files> states_;  // [k]: the files after k commands
  JournalHeader header_;
  std::vector<JournalRecord> records_;
};

TEST_F(PowerLossTest, EveryStateOfEitherModelRecoversToTheLastSavedCommand) {
  // The writes the records name are the writes the commands made.
  for (size_t k = 1; k <= kCommands.size(); ++k) {
    Files temporaries;
    Files files = states_[k - 1];
    std::vector<FileWrite> writes = WritesOf(k, temporaries);
    files.insert(temporaries.begin(), temporaries.end());
    for (const FileWrite& write : writes) Apply(files, write, Fate::kKept);
    ASSERT_EQ(files, states_[k]) << "command " << k;
  }

  size_t strictStates = 0;
  size_t orderedStates = 0;
  for (size_t k = 1; k <= kCommands.size(); ++k) {
    SCOPED_TRACE("power lost after record " + std::to_string(k));
    Files temporaries;
    std::vector<FileWrite> writes;
    for (size_t j = 1; j <= k; ++j) {
      for (FileWrite& write : WritesOf(j, temporaries)) writes.push_back(std::move(write));
    }
    const std::string journal = JournalOf(k);
    std::set<std::string> names;
    for (const FileWrite& write : writes) names.insert(write.file);

    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      std::vector<const FileWrite*> mine;
      for (const FileWrite& write : writes) {
        if (write.file == name) mine.push_back(&write);
      }
      // The file as the checkpoint left it, with the temporaries of its whole writes.
      Files base = states_[k];
      base.erase(name);
      if (states_[0].count(name) != 0) base[name] = states_[0].at(name);
      for (const FileWrite* write : mine) {
        if (write->kind == FileWrite::Kind::kRename) {
          base[write->temporary] = temporaries.at(write->temporary);
        }
      }
      std::set<Files> replayed;
      std::set<Files> strictSeen;
      std::set<Files> orderedSeen;
      auto check = [&](const std::vector<Fate>& fates, std::set<Files>& seen, size_t& counter) {
        Files files = base;
        for (size_t i = 0; i < mine.size(); ++i) Apply(files, *mine[i], fates[i]);
        if (!seen.insert(files).second) return;
        ++counter;
        if (replayed.insert(files).second) {
          EXPECT_EQ(Replayed(files, journal), states_[k]);
        }
      };

      // Strict POSIX: every fate of every write.
      std::vector<Fate> fates(mine.size(), Fate::kLost);
      std::function<void(size_t)> strict = [&](size_t i) {
        if (i == mine.size()) return check(fates, strictSeen, strictStates);
        for (Fate fate : {Fate::kLost, Fate::kKept, Fate::kZeros}) {
          if (fate == Fate::kZeros && !mine[i]->longer) continue;
          fates[i] = fate;
          strict(i + 1);
        }
      };
      strict(0);

      // ext4 data=ordered: size changes kept up to a point, overwrites each alone.
      std::vector<size_t> sized;
      std::vector<size_t> overwrites;
      for (size_t i = 0; i < mine.size(); ++i) {
        const bool overwrite = mine[i]->kind == FileWrite::Kind::kWrite && !mine[i]->longer;
        (overwrite ? overwrites : sized).push_back(i);
      }
      for (size_t kept = 0; kept <= sized.size(); ++kept) {
        for (uint64_t mask = 0; mask < (uint64_t{1} << overwrites.size()); ++mask) {
          std::vector<Fate> ordered(mine.size(), Fate::kLost);
          for (size_t i = 0; i < kept; ++i) ordered[sized[i]] = Fate::kKept;
          for (size_t i = 0; i < overwrites.size(); ++i) {
            if (mask & (uint64_t{1} << i)) ordered[overwrites[i]] = Fate::kKept;
          }
          check(ordered, orderedSeen, orderedStates);
        }
      }
    }

    // A record cut off by the power loss, after its temporaries were written: it never
    // happened.
    Files cut = states_[k];
    std::string torn = journal;
    if (k < kCommands.size()) {
      const std::string next = EncodeJournalRecord(records_[k]);
      torn += next.substr(0, next.size() / 2);
      WritesOf(k + 1, cut);
    }
    EXPECT_EQ(Replayed(cut, torn), states_[k]) << "a torn record after it";
  }
  EXPECT_GT(strictStates, orderedStates);
  EXPECT_GT(orderedStates, 0u);
  std::printf("distinct states replayed: %zu strict POSIX, %zu ext4 ordered\n", strictStates,
              orderedStates);
}

}  // namespace
}  // namespace yx
