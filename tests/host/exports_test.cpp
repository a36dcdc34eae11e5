/*
 * Drives the plugin through its exported functions the way a host does: Init with a function
 * table, Enable, message callbacks, then Disable or Uninit. The fake host records the calls the
 * plugin makes, and a temporary run directory holds the files it writes, so the tests look at both
 * sides. Text crosses the boundary as GBK and is converted for comparison. The run directory and
 * data root are shared by the whole process, which is why the tests set the directory before use
 * and reset it afterwards.
 */
#include "host/exports.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"
#include "store/journal.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

// Ends in a slash, so file and folder names are appended to it directly.
constexpr const char* kDataRoot = "插件数据/云岫问道录/";

// Each test gets its own run directory and a fake host whose table went through Init.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before Init, which fixes DataRoot from the run directory; in the other order the files
    // would land outside the temporary folder.
    SetRunDirectory(dir_.path());
    // This string is gone when SetUp returns, so the pointer given to Init is valid only during
    // that call.
    std::string table = host_.FunctionTableGbk();
    ASSERT_EQ(Init(name_, description_, table.c_str()), 1);
  }
  // Disable lets go of the data folder's lock, which on Windows keeps the folder from being
  // removed.
  void TearDown() override {
    Disable();
    // The setting outlives the fixture object; left in place it would point later tests at a
    // removed folder.
    SetRunDirectory("");
  }

  // A settings or data file under DataRoot, decoded from GBK; nullopt when missing.
  std::optional<std::string> DataFile(const std::string& relative) const {
    std::optional<std::string> bytes = dir_.ReadFile(kDataRoot + relative);
    if (!bytes) return std::nullopt;
    return GbkToUtf8(*bytes);
  }
  // Only the content is converted to GBK; the path stays UTF-8.
  void WriteDataFile(const std::string& relative, const std::string& utf8) const {
    dir_.WriteFile(kDataRoot + relative, Utf8ToGbk(utf8));
  }

  test::TempDir dir_;
  test::FakeHost host_;
  char name_[kHostBufferSize] = {};
  char description_[kHostBufferSize] = {};
};

TEST_F(ExportsTest, InitFillsTheBuffersAndFixesDataRoot) {
  EXPECT_STREQ(name_, Utf8ToGbk("云岫问道录").c_str());
  std::string description = GbkToUtf8(description_);
  EXPECT_EQ(description, "官方群聊" YX_COMMUNITY_GROUP);  // the group the build names
  // Makes sure something follows the prefix; with an empty group the digit check below would pass
  // without having looked at anything.
  ASSERT_GT(description.size(), std::strlen("官方群聊"));
  EXPECT_EQ(description.substr(0, std::strlen("官方群聊")), "官方群聊");
  // The search starts behind the prefix, at a byte offset: the four characters take 12 bytes in
  // UTF-8.
  EXPECT_EQ(description.find_first_not_of("0123456789", std::strlen("官方群聊")),
            std::string::npos);
  EXPECT_EQ(DataRoot(), dir_.path() + kDataRoot);
  EXPECT_FALSE(dir_.Exists("插件数据")) << "Init creates no folder";
}

TEST_F(ExportsTest, InitResultFollowsTheTable) {
  struct Case {
    const char* table;
    int32_t result;
  } cases[] = {{"{}", 1}, {"", 1}, {"{\"输出日志\":1", 0}, {"{\"a\":1,}", 1}, {":", 0}};
  // Empty text and a trailing comma are accepted, while an unclosed object and a lone colon give
  // 0.
  for (const Case& c : cases) {
    // New buffers for each row, so the name found in one was written by this call and not by the
    // Init in SetUp.
    char name[kHostBufferSize];
    char description[kHostBufferSize];
    EXPECT_EQ(Init(name, description, Utf8ToGbk(c.table).c_str()), c.result) << c.table;
    EXPECT_STREQ(name, Utf8ToGbk("云岫问道录").c_str()) << "buffers are written either way";
  }
  EXPECT_EQ(Init(nullptr, nullptr, nullptr), 1) << "null pointers read as empty";
}

TEST_F(ExportsTest, RejectedTableSilencesTheHost) {
  // SetUp has already passed a good table; this call has to displace it, or the message below
  // would be answered through the old one.
  ASSERT_EQ(Init(name_, description_, "{"), 0);
  Enable();
  onGroupMsg("", "g1", "u1", "m1", Utf8ToGbk("修仙个人信息").c_str(), "", "");
  EXPECT_TRUE(host_.Calls().empty());
}

// A process that died after saving a command but before its files took it left a journal:
// the next Enable replays it before anything else; Disable leaves the journal empty again.
TEST_F(ExportsTest, EnableReplaysAJournalLeftByACrashAndDisableEmptiesIt) {
  const std::string journal = std::string(kDataRoot) + "store.journal";
  // The crash came after the record that names the file's new bytes, before their rename.
  const std::string temporary = "玩家灵石.ini.yxtmp.1.0";
  dir_.WriteFile(std::string(kDataRoot) + temporary, Utf8ToGbk("[灵石]\r\n7=123\r\n"));
  // A header and one complete record: the target file is to take its content whole from the
  // temporary file, which replay then puts in its place.
  dir_.WriteFile(journal,
                 EncodeJournalHeader({}) + EncodeJournalRecord({{"玩家灵石.ini",
                                                                 JournalEntry::Kind::kWhole,
                                                                 {},
                                                                 std::nullopt,
                                                                 temporary,
                                                                 false,
                                                                 {},
                                                                 {}}}));
  Enable();
  EXPECT_EQ(DataFile("玩家灵石.ini"), "[灵石]\r\n7=123\r\n");
  Disable();
  // An empty journal is not a file of zero bytes; its header stays.
  EXPECT_EQ(dir_.ReadFile(journal)->size(), kJournalHeaderBytes);
  Enable();
  onGroupMsg("", "g1", "u1", "m1", Utf8ToGbk("修仙个人信息").c_str(), "", "");
  // the registration was saved through it
  EXPECT_GT(dir_.ReadFile(journal)->size(), kJournalHeaderBytes);
  Disable();
  EXPECT_EQ(dir_.ReadFile(journal)->size(), kJournalHeaderBytes);
}

TEST_F(ExportsTest, VersionIsConstant) {
  EXPECT_STREQ(GetPluginVersion(), "1.2.7");
  Init(name_, description_, "{}");
  EXPECT_STREQ(GetPluginVersion(), "1.2.7");
  // On char pointers EXPECT_EQ compares addresses, so this asks for the same storage on both
  // calls; the EXPECT_STREQ lines compare the text.
  EXPECT_EQ(GetPluginVersion(), GetPluginVersion()) << "the same text every time";
}

TEST_F(ExportsTest, EnableOnAnEmptyRunDirectoryCreatesTheDataFolder) {
  Enable();
  // The empty name stands for the data folder itself.
  for (const char* folder : {"", "修仙宗门", "修仙设置", "修仙好友", "修仙补偿"}) {
    EXPECT_TRUE(platform::DirectoryExists(dir_.PathOf(std::string(kDataRoot) + folder))) << folder;
  }
  EXPECT_EQ(DataFile("修仙设置/获得修为.ini"), "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
  EXPECT_EQ(DataFile("修仙设置/获得灵石.ini"), "[获得灵石]\r\n下限=2500\r\n上限=5000\r\n");
  EXPECT_EQ(DataFile("修仙设置/修仙备份.ini"), "[修仙备份]\r\n状态=假\r\n");
  EXPECT_EQ(DataFile("修仙ID.ini"), std::nullopt) << "a missing counter stays missing";
  EXPECT_EQ(MasterOpenId(), "");
  EXPECT_TRUE(host_.Calls().empty()) << "no backup announces itself";
}

TEST_F(ExportsTest, EnableLeavesExistingSettingsUntouched) {
  // The file has a comment and lacks 上限. Enable must neither add the missing key nor rewrite the
  // file, so it is compared byte for byte.
  const std::string own = "; mine\r\n[获得修为]\r\n下限=100\r\n";
  WriteDataFile("修仙设置/获得修为.ini", own);
  // A key with an empty value counts as present and does not get the default 假.
  WriteDataFile("修仙设置/修仙备份.ini", "[修仙备份]\r\n状态=\r\n");
  Enable();
  // The second Enable, with no Disable in between, must leave the files alone too.
  Enable();
  EXPECT_EQ(DataFile("修仙设置/获得修为.ini"), own);
  EXPECT_EQ(DataFile("修仙设置/修仙备份.ini"), "[修仙备份]\r\n状态=\r\n");
  EXPECT_EQ(DataFile("修仙设置/获得灵石.ini"), "[获得灵石]\r\n下限=2500\r\n上限=5000\r\n");
}

TEST_F(ExportsTest, EnableRepairsOnlyANegativeCounter) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"[当前ID数]\r\n当前ID数=-3\r\n", "[当前ID数]\r\n当前ID数=0\r\n"},
      {"[当前ID数]\r\n当前ID数=7\r\n", "[当前ID数]\r\n当前ID数=7\r\n"},
      {"[当前ID数]\r\n当前ID数= 7 \r\n", "[当前ID数]\r\n当前ID数= 7 \r\n"},
  };
  for (const Case& c : cases) {
    WriteDataFile("修仙ID.ini", c.before);
    // Runs for each row without a Disable in between, so a repeated Enable has to look at the
    // counter in the file again. The row with spaces around 7 shows that a valid number is not
    // even reformatted.
    Enable();
    EXPECT_EQ(DataFile("修仙ID.ini"), c.after) << c.before;
  }
}

TEST_F(ExportsTest, EnableReadsTheMaster) {
  WriteDataFile("修仙设置/主人ID.ini", "[主人ID]\r\n主人ID=OPEN-ID-1\r\n");
  Enable();
  EXPECT_EQ(MasterOpenId(), "OPEN-ID-1");
  // Changes the file behind the running plugin; the new master counts only after the Disable and
  // Enable below.
  WriteDataFile("修仙设置/主人ID.ini", "[主人ID]\r\n主人ID=OPEN-ID-2\r\n");
  EXPECT_EQ(MasterOpenId(), "OPEN-ID-1") << "read only at Enable";
  EXPECT_EQ(Disable(), 1);
  Enable();
  EXPECT_EQ(MasterOpenId(), "OPEN-ID-2");
}

TEST_F(ExportsTest, TheDataFolderIsHeldFromEnableToDisable) {
  std::string folder = dir_.path() + kDataRoot;
  Enable();
  EXPECT_EQ(TestFolderUse(folder), FolderUse::kInUse);
  Enable();
  EXPECT_EQ(TestFolderUse(folder), FolderUse::kInUse) << "a second Enable keeps the hold";
  Disable();
  EXPECT_EQ(TestFolderUse(folder), FolderUse::kFree);
  Enable();
  // Uninit is called here without Disable, and TearDown still calls Disable afterwards, so that
  // order has to work as well.
  Uninit();
  EXPECT_EQ(TestFolderUse(folder), FolderUse::kFree) << "Uninit lets go too";
}

TEST_F(ExportsTest, GroupMessageIsAnsweredInTheGroup) {
  Enable();
  // The command is written with a space here and without one in other tests; both forms are
  // answered.
  EXPECT_EQ(
      onGroupMsg("x", "group-1", "user-1", "msg-1", Utf8ToGbk("修仙 个人信息").c_str(), "", ""), 0);
  std::vector<test::FakeHostCall> sends = host_.CallsTo("发送群消息");
  ASSERT_EQ(sends.size(), 1u);
  ASSERT_EQ(sends[0].args.size(), 4u);
  EXPECT_EQ(sends[0].args[0], "group-1");
  EXPECT_EQ(sends[0].args[1].substr(0, 2), "\r\n");
  EXPECT_EQ(sends[0].args[2], "");
  EXPECT_EQ(sends[0].args[3], "msg-1");
  // Counts calls of every kind, so the reply is the only thing the host was asked to do.
  EXPECT_EQ(host_.Calls().size(), 1u);
  EXPECT_NE(DataFile("修仙ID.ini").value_or("").find("user-1=1\r\n"), std::string::npos)
      << "the sender was registered";
}

TEST_F(ExportsTest, DirectMessageIsAnsweredInTheChat) {
  Enable();
  // There is no group argument here, so the sender comes second and the message id third.
  EXPECT_EQ(onFriendMsg("x", "user-1", "msg-2", Utf8ToGbk("修仙个人信息").c_str(), "", "", ""), 0);
  std::vector<test::FakeHostCall> sends = host_.CallsTo("发送单聊消息");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].args[0], "user-1");
  EXPECT_EQ(sends[0].args[3], "msg-2");
  EXPECT_NE(sends[0].args[1].substr(0, 2), "\r\n") << "one-to-one replies are not framed";
}

TEST_F(ExportsTest, NullArgumentsReadAsEmpty) {
  Enable();
  EXPECT_EQ(onGroupMsg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(onFriendMsg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(onEventMsg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // Replies to the empty messages are allowed; what matters is that the plugin hands no null
  // pointer back to the host.
  for (const test::FakeHostCall& call : host_.Calls()) EXPECT_FALSE(call.nullArgument);
}

TEST_F(ExportsTest, GuildMessagesAreNotAnswered) {
  Enable();
  const char* text = "修炼";
  // The same text fills all ten arguments, so whichever one carries the message has it.
  EXPECT_EQ(onGuildMsg(text, text, text, text, text, text, text, text, text, text), 0);
  EXPECT_EQ(onGuildMsg(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr),
            0);
  EXPECT_TRUE(host_.Calls().empty());
}

// First messages of many new senders at once, as a host calls in from several threads: every
// sender gets a number of its own and the numbers run 1..N without a gap.
TEST_F(ExportsTest, SendersRegisteringAtOnceGetDistinctConsecutiveIds) {
  Enable();
  constexpr int kThreads = 8;
  constexpr int kSendersEach = 6;
  std::mutex gateMutex;
  std::condition_variable gateOpened;
  bool open = false;
  std::vector<std::thread> hosts;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while threads start; the rest is
    // captured by reference and has to outlive the threads.
    hosts.emplace_back([&, t] {
      {
        std::unique_lock lock(gateMutex);
        // Holds the threads back so that their first calls overlap. The condition also lets a
        // thread through that arrives after the gate has opened and the notification is past.
        gateOpened.wait(lock, [&] { return open; });
      }
      const std::string text = Utf8ToGbk("修仙个人信息");
      for (int s = 0; s < kSendersEach; ++s) {
        const std::string user = "user-" + std::to_string(t) + "-" + std::to_string(s);
        onGroupMsg("", "g1", user.c_str(), "m1", text.c_str(), "", "");
      }
    });
  }
  {
    // The flag changes under the mutex; otherwise a thread could test it, miss the notification
    // and then wait forever.
    std::lock_guard lock(gateMutex);
    open = true;
  }
  gateOpened.notify_all();
  // The joins come before the file is read and before the locals the threads refer to go away.
  for (std::thread& host : hosts) host.join();

  // Read while the plugin is still enabled, so the registrations must be in the file once the
  // callbacks have returned.
  std::string ids = DataFile("修仙ID.ini").value_or("");
  std::set<int> numbers;
  for (int t = 0; t < kThreads; ++t) {
    for (int s = 0; s < kSendersEach; ++s) {
      // The line break in front and the equals sign behind make the search match a whole key, not
      // part of a longer one.
      const std::string key = "\r\nuser-" + std::to_string(t) + "-" + std::to_string(s) + "=";
      size_t at = ids.find(key);
      // Stops the test here, since the next line would otherwise compute an address from npos.
      ASSERT_NE(at, std::string::npos) << key;
      numbers.insert(std::atoi(ids.c_str() + at + key.size()));
    }
  }
  std::set<int> expected;
  // 8 threads with 6 senders each give 1 to 48. A number handed out twice would leave the set
  // smaller, and a gap would put a number beyond 48 into it.
  for (int n = 1; n <= kThreads * kSendersEach; ++n) expected.insert(n);
  EXPECT_EQ(numbers, expected);
  EXPECT_NE(ids.find("[当前ID数]\r\n当前ID数=" + std::to_string(kThreads * kSendersEach) + "\r\n"),
            std::string::npos)
      << ids;
  EXPECT_EQ(host_.CallsTo("发送群消息").size(), static_cast<size_t>(kThreads * kSendersEach));
}

TEST(DataRoot, BeforeInitIsTheFolderInitWillSet) {
  test::TempDir dir;
  SetRunDirectory(dir.path());
  EXPECT_EQ(DataRoot(), dir.path() + kDataRoot) << "a callback before Init writes where Init would";
  SetRunDirectory("");
}

TEST(DataRoot, DefaultsToThePluginFilesFolder) {
  SetRunDirectory("");
  // With an empty run directory the root falls back to the module's own directory.
  SetDataRoot();
  EXPECT_EQ(DataRoot(), platform::ModuleDirectory() + kDataRoot);
}

TEST(HostBuffer, CopiesAtMost256BytesWithoutSplittingACharacter) {
  // The 8 spare bytes, filled with x below, would show a write beyond the size a host provides.
  char buffer[kHostBufferSize + 8];
  std::memset(buffer, 'x', sizeof buffer);
  std::string ascii(300, 'a');
  CopyToHostBuffer(buffer, ascii);
  // 300 letters are cut so that the terminating zero still fits in the buffer's last byte.
  EXPECT_EQ(std::strlen(buffer), kHostBufferSize - 1);
  EXPECT_EQ(buffer[kHostBufferSize], 'x') << "nothing written past the buffer";

  std::string gbk =
      "a" + Utf8ToGbk(std::string(200, 'b') + "云岫问道录云岫问道录云岫问道录云岫问道录");
  CopyToHostBuffer(buffer, gbk);
  size_t length = std::strlen(buffer);
  EXPECT_LE(length, kHostBufferSize - 1);
  EXPECT_EQ(length % 2, 1u) << "1 + 200 ASCII bytes, then whole two-byte characters";
  EXPECT_EQ(GbkToUtf8(buffer).find('?'), std::string::npos);
}

}  // namespace
}  // namespace yx
