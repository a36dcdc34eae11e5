// A small Windows host for the real plug-in: copies yunxiu.dll into a fresh folder, loads it
// with LoadLibraryW, finds the ten entry points by their plain names and drives them through
// __stdcall calls with a function table of this program's own __stdcall callbacks. Runs
// under Wine in the Win32 build.
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

using InitFunction = int32_t(__stdcall*)(char*, char*, const char*);
using VoidResult = int32_t(__stdcall*)();
using TextResult = const char*(__stdcall*)();
using MessageFunction = int32_t(__stdcall*)(const char*, const char*, const char*, const char*,
                                            const char*, const char*, const char*);

// Relative to the DLL's folder and kept in UTF-8, as TempDir expects, although the contents of the
// files below it are GBK.
constexpr const char* kDataRoot = "插件数据/云岫问道录/";

// The wide form goes to the W functions of Windows, so the result does not depend on the ANSI code
// page.
std::wstring WidePath(const std::string& utf8) { return test::Utf8Path(utf8).wstring(); }

// The plug-in copied into its own run directory and loaded from there, unloaded at the end.
class LoadedPlugin {
 public:
  // The plug-in creates its data beside its own module, so loading a copy from the run directory
  // keeps each test's data apart. The name is appended directly, so ModuleDirectory must end in a
  // separator. Loading is tried even after a failed copy; loaded() asks for both.
  explicit LoadedPlugin(const test::TempDir& runDirectory) {
    std::string built = platform::ModuleDirectory() + "yunxiu.dll";
    std::string copy = runDirectory.PathOf("yunxiu.dll");
    copied_ = ::CopyFileW(WidePath(built).c_str(), WidePath(copy).c_str(), FALSE) != 0;
    module_ = ::LoadLibraryW(WidePath(copy).c_str());
  }
  ~LoadedPlugin() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  bool loaded() const { return copied_ && module_ != nullptr; }
  template <typename Function>
  Function Get(const char* name) const {
    // Null when the DLL has no such export. Nothing checks Function against the real export, so
    // the caller must give the exact parameters and calling convention. The step through void*
    // avoids compiler warnings about casts between unlike function types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module_, name)));
  }
  bool Unload() {
    bool freed = ::FreeLibrary(module_) != 0;
    // Keeps the destructor from freeing the module a second time. Pointers obtained from Get are
    // dead from here on.
    module_ = nullptr;
    return freed;
  }

 private:
  bool copied_ = false;
  HMODULE module_ = nullptr;
};

class DllHostTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through a
  // missing module.
  void SetUp() override { ASSERT_TRUE(plugin_.loaded()) << "yunxiu.dll missing beside the test"; }

  // Decodes the file so that tests can compare it with UTF-8 literals. A missing file gives
  // nullopt, which equals no text.
  std::optional<std::string> DataFile(const std::string& relative) const {
    std::optional<std::string> bytes = dir_.ReadFile(kDataRoot + relative);
    if (!bytes) return std::nullopt;
    return GbkToUtf8(*bytes);
  }

  // The order of these members matters. plugin_ needs dir_ when it is built, and destruction runs
  // backwards: the DLL is unloaded first, then the host goes, and the folder last, because Windows
  // does not delete a DLL that is still loaded.
  test::TempDir dir_;
  test::FakeHost host_;
  LoadedPlugin plugin_{dir_};
  char name_[256] = {};
  char description_[256] = {};
};

TEST_F(DllHostTest, ExportsAreFoundByTheirPlainNames) {
  for (const char* name : {"Init", "Uninit", "Setting", "Enable", "Disable", "GetPluginVersion",
                           "onGroupMsg", "onFriendMsg", "onGuildMsg", "onEventMsg"}) {
    EXPECT_NE(plugin_.Get<void*>(name), nullptr) << name;
  }
  // 32-bit __stdcall names carry the size of the arguments: three pointers of 4 bytes make @12. A
  // host looking for plain "Init" would miss an export that had only the decorated name.
  EXPECT_EQ(plugin_.Get<void*>("Init@12"), nullptr);
  EXPECT_EQ(plugin_.Get<void*>("_Init@12"), nullptr);
}

TEST_F(DllHostTest, VersionBeforeAndAfterInit) {
  auto version = plugin_.Get<TextResult>("GetPluginVersion");
  EXPECT_STREQ(version(), "1.2.7");
  // "{}" is a table without any function, and Init still accepts it with 1.
  ASSERT_EQ(plugin_.Get<InitFunction>("Init")(name_, description_, "{}"), 1);
  EXPECT_STREQ(version(), "1.2.7");
}

TEST_F(DllHostTest, InitAcceptsAClosedTableOnly) {
  auto init = plugin_.Get<InitFunction>("Init");
  EXPECT_EQ(init(name_, description_, "{}"), 1);
  EXPECT_STREQ(name_, Utf8ToGbk("云岫问道录").c_str());
  std::string description = GbkToUtf8(description_);
  // rfind with position 0 can match only at the start, so this is a prefix test. The next check
  // asks for more text after the prefix.
  EXPECT_EQ(description.rfind("官方群聊", 0), 0u) << description;
  EXPECT_GT(description.size(), std::string("官方群聊").size());
  // The closing brace is missing, so Init answers 0. A null table, by contrast, is accepted, even
  // right after that refusal.
  EXPECT_EQ(init(name_, description_, "{\"输出日志\":1"), 0);
  EXPECT_EQ(init(name_, description_, nullptr), 1);
}

TEST_F(DllHostTest, EnableCreatesTheDataFolderBesideTheDll) {
  ASSERT_EQ(plugin_.Get<InitFunction>("Init")(name_, description_, "{}"), 1);
  EXPECT_FALSE(dir_.Exists("插件数据")) << "Init creates nothing";
  plugin_.Get<VoidResult>("Enable")();
  // The empty name stands for the data root itself.
  for (const char* folder : {"", "修仙宗门", "修仙设置", "修仙好友", "修仙补偿"}) {
    EXPECT_TRUE(platform::DirectoryExists(dir_.PathOf(std::string(kDataRoot) + folder))) << folder;
  }
  EXPECT_EQ(DataFile("修仙设置/获得修为.ini"), "[获得修为]\r\n下限=2500\r\n上限=5000\r\n");
  EXPECT_EQ(DataFile("修仙设置/获得灵石.ini"), "[获得灵石]\r\n下限=2500\r\n上限=5000\r\n");
  EXPECT_EQ(DataFile("修仙设置/修仙备份.ini"), "[修仙备份]\r\n状态=假\r\n");
  plugin_.Get<VoidResult>("Disable")();
}

TEST_F(DllHostTest, EnableLeavesAnExistingSettingsFileUntouched) {
  // Only one of the two keys is present, so the comparison would also catch Enable filling in the
  // missing one. It reads raw bytes with ReadFile, not DataFile, so a change of encoding would
  // show as well.
  const std::string own = Utf8ToGbk("[获得修为]\r\n下限=100\r\n");
  dir_.WriteFile(std::string(kDataRoot) + "修仙设置/获得修为.ini", own);
  ASSERT_EQ(plugin_.Get<InitFunction>("Init")(name_, description_, "{}"), 1);
  plugin_.Get<VoidResult>("Enable")();
  EXPECT_EQ(dir_.ReadFile(std::string(kDataRoot) + "修仙设置/获得修为.ini"), own);
  EXPECT_TRUE(dir_.Exists(std::string(kDataRoot) + "修仙设置/获得灵石.ini"));
}

TEST_F(DllHostTest, MessagesAreAnsweredThroughTheHostsCallbacks) {
  std::string table = host_.FunctionTableGbk();
  ASSERT_EQ(plugin_.Get<InitFunction>("Init")(name_, description_, table.c_str()), 1);
  plugin_.Get<VoidResult>("Enable")();
  auto onGroupMsg = plugin_.Get<MessageFunction>("onGroupMsg");
  // The arguments used here are the group, the sender, the message id and the GBK text. The group
  // and the id come back in the recorded send as args[0] and args[3].
  EXPECT_EQ(onGroupMsg("", "group-1", "user-1", "msg-1", Utf8ToGbk("修仙个人信息").c_str(), "", ""),
            0);
  std::vector<test::FakeHostCall> sends = host_.CallsTo("发送群消息");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].args[0], "group-1");
  EXPECT_EQ(sends[0].args[1].substr(0, 2), "\r\n");
  EXPECT_EQ(sends[0].args[3], "msg-1");
  // This entry point takes ten texts where MessageFunction has seven, so its type is written out.
  auto onGuildMsg = plugin_.Get<int32_t(__stdcall*)(
      const char*, const char*, const char*, const char*, const char*, const char*, const char*,
      const char*, const char*, const char*)>("onGuildMsg");
  // Drops the calls made so far, so the emptiness check below covers onGuildMsg alone.
  host_.ClearCalls();
  EXPECT_EQ(onGuildMsg("a", "b", "c", "d", "e", "f", "g", "h", "i", "j"), 0);
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(DllHostTest, UnloadsCleanlyAfterUse) {
  ASSERT_EQ(plugin_.Get<InitFunction>("Init")(name_, description_, "{}"), 1);
  plugin_.Get<VoidResult>("Enable")();
  plugin_.Get<VoidResult>("Disable")();
  plugin_.Get<void(__stdcall*)()>("Uninit")();
  // Unloads explicitly to check the result of FreeLibrary, which the destructor ignores.
  EXPECT_TRUE(plugin_.Unload());
}

}  // namespace
}  // namespace yx
