// The message path as the host drives it: each input is a few callbacks through the real
// exports, on a data folder that already holds four players, a sect with two members, a
// friendship, a player on the unlimited path and the master. The folder is put back, the clock
// set and the generator seeded before every input, so an input replays exactly.
//
// Input: messages one after another, each a control byte followed by four NUL-terminated
// fields (NUL cannot reach the plug-in: the host's texts end at the first one):
//   control  bits 0-1: 0 group message, 1 one-to-one message, 2 button press
//            (INTERACTION_CREATE), 3 new friend (FRIEND_ADD); bits 2-4: which seeded sender
//            speaks when the sender field is empty (u1 u2 u3 u4 m1, the master, then u1 again);
//            bits 5-7: how far the clock moves first (none, 1 s, 1 min, 5 min, 1 h, 1 day,
//            1 week, 400 days)
//   fields   chat (group), sender, message id (interaction id), text (button data)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "store/clock.h"
#include "store/journal.h"
#include "store/random.h"
#include "store/store.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
using yx::platform::Utf8ToGbk;

constexpr const char* kSeededSenders[] = {"u1", "u2", "u3", "u4", "m1", "u1", "u1", "u1"};
constexpr int64_t kClockSteps[] = {0, 1, 60, 300, 3600, 86400, 7 * 86400, 400 * 86400};
constexpr int kMaxMessages = 4;
constexpr yx::LocalDateTime kStart{2024, 10, 7, 9, 0, 0, 0};

struct Plugin {
  fs::path runDirectory;
  fs::path dataRoot;
  yx::test::FakeHost host;
  std::shared_ptr<yx::ManualClock> clock = std::make_shared<yx::ManualClock>(kStart);
  // The seeded folder: every file's bytes and every folder, relative to dataRoot.
  std::map<fs::path, std::string> seededFiles;
  std::set<fs::path> seededFolders;
};

Plugin* plugin = nullptr;

void Group(const char* user, std::string_view utf8) {
  onGroupMsg("", "g1", user, "m", Utf8ToGbk(utf8).c_str(), "", "");
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The players, the sect, the friendship and the master, made the way players make them.
void SeedThroughTheExports() {
  fs::create_directories(plugin->dataRoot / "修仙设置");
  std::ofstream(plugin->dataRoot / "修仙设置" / "主人ID.ini", std::ios::binary)
      << Utf8ToGbk("[主人ID]\r\n主人ID=m1\r\n");
  Disable();
  Enable();
  for (const char* user : {"u1", "u2", "u3", "u4", "m1"}) Group(user, "修仙个人信息");
  Group("m1", "赐灵石1:1000000");
  Group("m1", "赐修为4:100000");
  Group("u1", "创建宗门");
  Group("u2", "加入宗门1");
  Group("u1", "同意宗门成员2");
  Group("u3", "添加好友1");
  Group("u1", "同意好友3");
  Group("u4", "选择无限练气");
  Group("u4", "确认选择无限练气");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(plugin->dataRoot)) {
    const fs::path relative = entry.path().lexically_relative(plugin->dataRoot);
    if (entry.is_directory()) plugin->seededFolders.insert(relative);
    if (entry.is_regular_file() && relative != yx::kJournalFileName) {
      plugin->seededFiles[relative] = ReadAll(entry.path());
    }
  }
}

// Puts the seeded folder back, rewriting only the files the last input changed: a whole copy
// per input would cost more than the input itself. A file goes back as a new file renamed
// over the old one, so the store's cache sees another file even where size and time agree.
// The journal is the store's own and stays: its records are only read at a folder's first use.
void RestoreSeededFolder() {
  std::vector<fs::path> extra;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(plugin->dataRoot)) {
    const fs::path relative = entry.path().lexically_relative(plugin->dataRoot);
    const bool seeded = entry.is_directory() ? plugin->seededFolders.count(relative) != 0
                                             : plugin->seededFiles.count(relative) != 0 ||
                                                   relative == yx::kJournalFileName;
    if (!seeded) extra.push_back(entry.path());
  }
  for (const fs::path& path : extra) fs::remove_all(path);
  for (const auto& [relative, bytes] : plugin->seededFiles) {
    const fs::path path = plugin->dataRoot / relative;
    if (ReadAll(path) == bytes) continue;
    fs::create_directories(path.parent_path());
    fs::path fresh = path;
    fresh += ".seed";
    std::ofstream(fresh, std::ios::binary | std::ios::trunc) << bytes;
    fs::rename(fresh, path);
  }
}

// The next NUL-terminated field; the input's end ends the last one.
std::string Field(const uint8_t*& data, const uint8_t* end) {
  const uint8_t* stop = data;
  while (stop != end && *stop != 0) ++stop;
  std::string field(reinterpret_cast<const char*>(data), static_cast<size_t>(stop - data));
  data = stop == end ? end : stop + 1;
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plugin = new Plugin;
  plugin->runDirectory =
      fs::temp_directory_path() / ("yunxiu-message-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(plugin->runDirectory);
  fs::create_directories(plugin->runDirectory);
  yx::SetRunDirectory(plugin->runDirectory.string() + "/");
  const std::string table = plugin->host.FunctionTableGbk();
  char name[yx::kHostBufferSize];
  char description[yx::kHostBufferSize];
  Init(name, description, table.c_str());
  plugin->dataRoot = fs::path(yx::DataRoot());
  yx::IniStore::For(yx::DataRoot()).SetClock(plugin->clock);
  Enable();
  SeedThroughTheExports();
  std::atexit([] { fs::remove_all(plugin->runDirectory); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RestoreSeededFolder();
  plugin->clock->Set(kStart);
  yx::Random::ThisThread().Seed(1);
  const uint8_t* end = data + size;
  for (int message = 0; message < kMaxMessages && data != end; ++message) {
    const uint8_t control = *data++;
    const std::string chat = Field(data, end);
    std::string sender = Field(data, end);
    const std::string id = Field(data, end);
    const std::string text = Field(data, end);
    if (sender.empty()) sender = kSeededSenders[(control >> 2) & 7];
    plugin->clock->AdvanceSeconds(kClockSteps[control >> 5]);
    switch (control & 3) {
      case 0:
        onGroupMsg("", chat.c_str(), sender.c_str(), id.c_str(), text.c_str(), "", "");
        break;
      case 1:
        onFriendMsg("", sender.c_str(), id.c_str(), text.c_str(), "", "", "");
        break;
      case 2:
        onEventMsg("", "INTERACTION_CREATE", chat.c_str(), sender.c_str(), id.c_str(), text.c_str(),
                   "");
        break;
      default:
        onEventMsg("", "FRIEND_ADD", chat.c_str(), sender.c_str(), id.c_str(), text.c_str(), "");
        break;
    }
  }
  plugin->host.ClearCalls();
  return 0;
}
