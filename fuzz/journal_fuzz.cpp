// The redo journal: its reader on any bytes, and its replay on a real folder.
//
// Checked beyond "no crash, no memory error":
// - the header and the whole records cover exactly the first validBytes bytes, never more
//   than there are;
// - the header and each record read are byte for byte what writing them again gives, so a
//   replay can only ever do what a command wrote, never a misread write;
// - reading the whole records alone gives the same records and nothing after them;
// - replayed at a store's start and checkpoint in a data folder that holds a link out of it
//   and a link to itself, the journal changes nothing outside the folder: not a byte, not a
//   name. An input that does not begin as a journal does ("YXJ") is one record's payload,
//   sealed with its checksum as a writer would, so that the replay sees records the checksum
//   alone would keep out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_check.h"
#include "ini/ini_file.h"
#include "store/journal.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;

// A replay may write files up to the largest the store reads; the fuzzer's runs replay only
// records that write within this, so that each input stays quick (the bound is the tests').
constexpr uint64_t kReplayedWrites = uint64_t{1} << 20;

void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every name under the folder, links as links, with the bytes of each file.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (it->is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_regular_file()) {
      std::ostringstream bytes;
      bytes << std::ifstream(it->path(), std::ios::binary).rdbuf();
      tree[name] = bytes.str();
    } else {
      tree[name] = "folder";
    }
  }
  return tree;
}

// root/outside: what no journal may touch; root/data: the data folder, made afresh per input.
struct Folders {
  Folders() {
    const char* scratch = std::getenv("TMPDIR");
    std::string pattern = std::string(scratch != nullptr ? scratch : "/tmp") + "/yx-journal.XXXXXX";
    REQUIRE(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    WriteBytes(root / "outside" / "victim.txt", "[s]\r\nv=1\r\n");
    WriteBytes(root / "outside" / "victim.txt.yxtmp.1.1", "[s]\r\nv=2\r\n");
    WriteBytes(root / "outside" / "sub" / "x.ini", "[s]\r\nx=1\r\n");
    outsideBefore = Tree(root);
  }
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
  std::map<std::string, std::string> outsideBefore;
};

bool WritesWithin(const yx::JournalContents& contents) {
  auto within = [](const yx::IniPlan::Patch& patch) {
    return patch.offset <= kReplayedWrites && patch.bytes.size() <= kReplayedWrites - patch.offset;
  };
  for (const yx::JournalRecord& record : contents.records) {
    for (const yx::JournalEntry& entry : record) {
      for (const yx::IniPlan::Patch& patch : entry.patches) {
        if (!within(patch)) return false;
      }
      if (entry.tail && !within(*entry.tail)) return false;
    }
  }
  return true;
}

void Replay(std::string_view journal) {
  static Folders folders;
  const fs::path data = folders.root / "data";
  std::error_code ignored;
  fs::remove_all(data, ignored);
  WriteBytes(data / "a.ini", "[s]\r\nk=1\r\n");
  WriteBytes(data / "sub" / "b.ini", "[s]\r\nk=1\r\n");
  WriteBytes(data / "a.ini.yxtmp.1.1", "[s]\r\nk=2\r\n");
  fs::create_directory_symlink("../outside", data / "out");
  fs::create_directory_symlink(".", data / "sub" / "loop");
  WriteBytes(data / std::string(yx::kJournalFileName), journal);
  {
    yx::IniStore store(data.string() + "/");
    store.SetLog([](const std::string&) {});
    { yx::Store opened = store.Open(); }
    store.Checkpoint();
  }
  fs::remove_all(data, ignored);
  REQUIRE(Tree(folders.root) == folders.outsideBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string sealed;
  if (!bytes.empty() && !bytes.starts_with("YXJ")) {
    sealed = yx::EncodeJournalHeader({}) + yx::SealJournalPayload(bytes);
    bytes = sealed;
  }
  const yx::JournalContents contents = yx::ParseJournal(bytes);
  REQUIRE(contents.validBytes <= bytes.size());
  std::string again = contents.validBytes == 0 ? "" : yx::EncodeJournalHeader(contents.header);
  for (const yx::JournalRecord& record : contents.records) again += yx::EncodeJournalRecord(record);
  REQUIRE(again == bytes.substr(0, contents.validBytes));
  const yx::JournalContents whole = yx::ParseJournal(bytes.substr(0, contents.validBytes));
  REQUIRE(whole.records.size() == contents.records.size());
  REQUIRE(whole.validBytes == contents.validBytes);
  if (WritesWithin(contents)) Replay(bytes);
  return 0;
}
