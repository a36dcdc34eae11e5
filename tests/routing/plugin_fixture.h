// The plug-in as the host meets it: a run folder of its own, Init with the recording host's
// function table, Enable; GBK texts in through the real exports, every host call recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/exports.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace yx::test {

class PluginThroughExports : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunDirectory(dir_.path());
    const std::string table = host_.FunctionTableGbk();
    char name[kHostBufferSize];
    char description[kHostBufferSize];
    ASSERT_EQ(Init(name, description, table.c_str()), 1);
    Enable();
  }
  void TearDown() override {
    IniStore::For(DataRoot()).SetWriteFault(nullptr);
    Disable();
    Uninit();
    SetRunDirectory("");
  }

  void Group(const std::string& user, const std::string& text, const std::string& id = "m1") {
    EXPECT_EQ(onGroupMsg("", "g1", platform::Utf8ToGbk(user).c_str(), id.c_str(),
                         platform::Utf8ToGbk(text).c_str(), "", ""),
              0);
  }
  void Direct(const std::string& user, const std::string& text, const std::string& id = "m1") {
    EXPECT_EQ(onFriendMsg("", platform::Utf8ToGbk(user).c_str(), id.c_str(),
                          platform::Utf8ToGbk(text).c_str(), "", "", ""),
              0);
  }
  void Event(const std::string& type, const std::string& user, const std::string& button = "",
             const std::string& interaction = "x1") {
    EXPECT_EQ(onEventMsg("", type.c_str(), "g1", platform::Utf8ToGbk(user).c_str(),
                         interaction.c_str(), platform::Utf8ToGbk(button).c_str(), ""),
              0);
  }
  void Press(const std::string& user, const std::string& interaction = "x1") {
    Event("INTERACTION_CREATE", user, "领取补偿", interaction);
  }
  std::vector<FakeHostCall> Take() {
    std::vector<FakeHostCall> calls = host_.Calls();
    host_.ClearCalls();
    return calls;
  }
  std::string Read(std::string_view file, std::string_view section, std::string_view key) {
    return IniStore::For(DataRoot()).Open().Read(file, section, key);
  }
  // A value as an operator's hand edit leaves it (through the store, which any edit reaches).
  void Put(std::string_view file, std::string_view section, std::string_view key,
           std::string_view value) {
    Store store = IniStore::For(DataRoot()).Open();
    ASSERT_TRUE(store.Write(file, section, key, value));
    ASSERT_TRUE(store.Commit().ok);
  }
  // As the operator does it: 主人ID.ini by hand, then the plug-in enabled afresh.
  void MakeMaster(const std::string& openId) {
    dir_.WriteFile("插件数据/云岫问道录/修仙设置/主人ID.ini",
                   platform::Utf8ToGbk("[主人ID]\r\n主人ID=" + openId + "\r\n"));
    Disable();
    Enable();
  }

  TempDir dir_;
  FakeHost host_;
};

}  // namespace yx::test
