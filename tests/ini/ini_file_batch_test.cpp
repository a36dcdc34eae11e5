// Batches of changes against many generated files: a batch gives the same bytes as its
// changes made one at a time, and the file as changed answers every read exactly as the same
// bytes parsed afresh, whichever way the change was applied (patches, a new tail, whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ini/ini_file.h"

namespace yx {
namespace {

class Generator {
 public:
  explicit Generator(uint32_t seed) : state_(seed) {}
  uint32_t Below(uint32_t n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % n;
  }
  std::string Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }

 private:
  uint32_t state_;
};

const std::vector<std::string> kSections = {"a", "B", "\xC7\xE0", "d", "\x81\x41"};
const std::vector<std::string> kKeys = {"1", "2", "k", "K2", "\xBC\xFC", "long_key"};
const std::vector<std::string> kValues = {"", "0", "7", "42", "1000", "\xD6\xB5", "a b"};
const std::vector<std::string> kEnds = {"\r\n", "\r\n", "\r\n", "\n", "\r"};

std::string RandomFile(Generator& g, bool large) {
  std::string text;
  if (g.Below(4) == 0) text += "; before any section\r\n";
  const uint32_t sections = g.Below(5);
  for (uint32_t s = 0; s < sections; ++s) {
    text += "[" + g.Pick(kSections) + "]" + g.Pick(kEnds);
    const uint32_t lines = g.Below(6);
    for (uint32_t l = 0; l < lines; ++l) {
      switch (g.Below(6)) {
        case 0:
          text += "; note" + g.Pick(kEnds);
          break;
        case 1:
          text += g.Pick(kEnds);
          break;
        default: {
          // One pick after another, the same with every compiler.
          const std::string key = g.Pick(kKeys);
          const std::string equals = g.Below(3) == 0 ? " = " : "=";
          const std::string value = g.Pick(kValues);
          text += key + equals + value + g.Pick(kEnds);
        }
      }
    }
    if (large && s == 0) {
      for (int l = 0; l < 9000; ++l) text += "f" + std::to_string(l) + "=filler\r\n";
    }
  }
  if (!text.empty() && g.Below(3) == 0) text.resize(text.size() - 1);  // a last line cut short
  return text;
}

std::vector<IniChange> RandomBatch(Generator& g) {
  std::vector<IniChange> batch;
  const uint32_t count = 1 + g.Below(5);
  for (uint32_t c = 0; c < count; ++c) {
    IniChange change{g.Pick(kSections), g.Pick(kKeys), std::nullopt};
    if (g.Below(4) != 0) change.value = g.Pick(kValues);
    bool repeated = false;  // a batch holds one change per key, as the store makes them
    for (const IniChange& earlier : batch) {
      repeated = repeated || (earlier.section == change.section && earlier.key == change.key);
    }
    if (!repeated) batch.push_back(change);
  }
  return batch;
}

// Every read a command can make, as text, to compare two files.
// Every read, and what the scans visit; the scans' order is left out, since an entry or a
// section written anew at the end of its section or file is visited there.
std::string Reads(const IniFile& file) {
  std::string all;
  std::vector<std::string> visited;
  for (const std::string& section : kSections) {
    for (const std::string& key : kKeys) {
      std::optional<std::string_view> value = file.Get(section, key);
      all += section + "/" + key + "=" + (value ? std::string(*value) : "<absent>") + "\n";
    }
    file.ForEachKey(section, [&](std::string_view key, std::string_view value) {
      visited.push_back("  " + section + ":" + std::string(key) + "=" + std::string(value));
    });
  }
  file.ForEachSection("k", [&](std::string_view section, std::optional<std::string_view> value) {
    visited.push_back("[" + std::string(section) + "]" + (value ? std::string(*value) : "-"));
  });
  std::sort(visited.begin(), visited.end());
  for (const std::string& line : visited) all += line + "\n";
  return all;
}

TEST(IniFileBatchTest, BatchesMatchOneChangeAtATimeAndAFreshParse) {
  Generator g(20241007);
  for (int round = 0; round < 3000; ++round) {
    const bool large = round % 50 == 0;
    const std::string before = RandomFile(g, large);
    std::optional<IniFile> batched = IniFile::Parse(before);
    ASSERT_TRUE(batched);
    IniFile stepped = *batched;
    IniFile whole = *batched;
    for (int step = 0; step < 3; ++step) {
      const std::vector<IniChange> batch = RandomBatch(g);
      std::string described;
      for (const IniChange& change : batch) {
        described += " [" + change.section + "] " + change.key +
                     (change.value ? "=" + *change.value : " removed");
      }
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + ":" +
                   described);
      IniPlan plan = batched->Plan(batch);
      if (plan.Changes()) {
        ASSERT_TRUE(batched->Apply(std::move(plan)));
      }
      for (const IniChange& change : batch) {
        if (change.value) {
          stepped.Set(change.section, change.key, *change.value);
        } else {
          stepped.Delete(change.section, change.key);
        }
      }
      // Batched, one at a time and rewritten whole, the file reads alike, though dead lines
      // and moved entries may stand in other places.
      whole.Apply(whole.Plan(batch, /*forceRewrite=*/true));
      ASSERT_EQ(Reads(*batched), Reads(stepped)) << "from:\n" << before;
      ASSERT_EQ(Reads(*batched), Reads(whole)) << "from:\n" << before;
      std::optional<IniFile> fresh = IniFile::Parse(batched->bytes());
      ASSERT_EQ(Reads(*batched), Reads(*fresh)) << batched->bytes();
      ASSERT_EQ(Reads(stepped), Reads(*fresh)) << stepped.bytes();
    }
  }
}

}  // namespace
}  // namespace yx

namespace yx {
namespace {

// A file far larger than a tail whose dead lines are just short of half of it: a change that
// keeps them at most half patches in place; one that takes them past half writes the file
// whole, without them, and reads the same; one over so many entries that their patches would
// cost more than the file is written whole too, as such a batch always is.
TEST(IniFileBatchTest, DeadLinesPastHalfTheFileCompactIt) {
  const std::string dead = ";" + std::string(40, ' ') + "\r\n";
  std::string text = "[s]\r\n";
  size_t deadBytes = 0;
  for (int id = 0; text.size() < (size_t{256} << 10); ++id) {
    const std::string entry = "k" + std::to_string(id) + "=" + std::string(38, 'v') + "\r\n";
    text += entry;
    // Dead lines until they make up a little under half of the file.
    if ((deadBytes + dead.size()) * 2 < text.size() + dead.size() - 200) {
      text += dead;
      deadBytes += dead.size();
    }
  }
  text += "[t]\r\nlast=1\r\n";
  const std::optional<IniFile> file = IniFile::Parse(text);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->deadBytes(), deadBytes);
  ASSERT_LT(file->deadBytes() * 2, text.size());
  struct Case {
    const char* name;
    std::vector<IniChange> changes;
    int grown;  // the first entries given a longer value, when `changes` is empty
    bool rewrite;
    bool compaction;
  };
  const Case cases[] = {
      {"one entry removed", {{"s", "k1", std::nullopt}}, 0, false, false},
      {"many entries outgrow their lines", {}, 200, true, true},
      {"too many entries outgrow their lines", {}, 2000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IniChange> changes = c.changes;
    if (changes.empty()) {
      for (int id = 0; id < c.grown; ++id) {
        changes.push_back({"s", "k" + std::to_string(id), std::string(60, 'w')});
      }
    }
    IniFile changed = *file;
    const IniPlan plan = changed.Plan(changes);
    EXPECT_EQ(plan.compaction, c.compaction);
    EXPECT_EQ(plan.rewrite, c.rewrite);
    ASSERT_TRUE(changed.Apply(plan));
    if (c.compaction) {
      EXPECT_EQ(changed.deadBytes(), 0u);
    }
    IniFile whole = *file;
    ASSERT_TRUE(whole.Apply(whole.Plan(changes, /*forceRewrite=*/true)));
    for (int id = 0; id < 2100; ++id) {
      const std::string key = "k" + std::to_string(id);
      EXPECT_EQ(changed.Get("s", key), whole.Get("s", key)) << key;
    }
    EXPECT_EQ(changed.Get("t", "last"), whole.Get("t", "last"));
  }
}

}  // namespace
}  // namespace yx

namespace yx {
namespace {

// A small section far from the end of a file whose last line has no break: the section is
// written anew at the end, after that line, which gets its break, and every entry reads as a
// whole rewrite gives it.
TEST(IniFileBatchTest, ASectionMovesBehindALastLineWithoutABreak) {
  std::string text = "[a]\r\nk=1\r\n[big]\r\n";
  for (int id = 0; text.size() <= (size_t{96} << 10); ++id) {
    text += "b" + std::to_string(id) + "=v\r\n";
  }
  text += "last=1";
  const std::optional<IniFile> file = IniFile::Parse(text);
  ASSERT_TRUE(file);
  const std::vector<IniChange> changes = {{"a", "k", std::string("1000")}};
  IniFile changed = *file;
  const IniPlan plan = changed.Plan(changes);
  ASSERT_FALSE(plan.rewrite);
  ASSERT_TRUE(changed.Apply(plan));
  const std::optional<IniFile> reread = IniFile::Parse(changed.bytes());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->Get("a", "k"), "1000");
  EXPECT_EQ(reread->Get("big", "last"), "1");
  EXPECT_EQ(reread->Get("big", "b0"), "v");
  EXPECT_EQ(changed.Get("big", "last"), "1");
  EXPECT_EQ(changed.Get("a", "k"), "1000");
}

}  // namespace
}  // namespace yx
