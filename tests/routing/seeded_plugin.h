// The plug-in driven through its real exports on a data folder seeded with players, two sects,
// pending requests and friends, for tests that throw hostile input at it. Every Play runs on a
// fresh copy of the seed, so cases never see each other, and reports what the host received
// and which INI files the messages changed.
//
// The seed, made once by playing it through the exports on 2024-10-06 (each case runs on
// 2024-10-07 12:00 with the generator's state 1 unless told otherwise):
//   senders boss u2 u3 u4 u5 u6 u7 are PlayerIds 1 .. 7, boss the master; each has 100000
//   修为 and 1000000 灵石;
//   sect 1: leader 2, member 3, applicant 4, its new name 青云 waiting for review;
//   sect 2: leader 6, vice leader 7, its new description 问道 waiting for review;
//   5 has applied to be 4's friend; 4 and 6 are friends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "store/clock.h"
#include "store/random.h"
#include "store/store.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"
#include "world/player_files.h"
#include "world/settings_files.h"

namespace yx::test {

inline constexpr std::string_view kDataFolder = "插件数据/云岫问道录/";
inline constexpr LocalDateTime kSeedDay{2024, 10, 6, 12, 0, 0, 0};
inline constexpr LocalDateTime kCaseTime{2024, 10, 7, 12, 0, 0, 0};

// Every INI file of a data folder (relative name, UTF-8) with its bytes.
using FolderFiles = std::map<std::string, std::string>;

struct Outcome {
  std::vector<std::string> replies;  // group texts without a framing "\r\n", in order
  std::vector<std::string> direct;   // one-to-one texts, in order
  std::vector<std::string> logs;     // host log lines
  std::vector<FakeHostCall> calls;   // everything the host received
  FolderFiles files;                 // the folder afterwards
  std::vector<std::string> changed;  // files that differ from the seed (added, changed, removed)
};

// The INI files of the data folder in `dir` (the journal and other files left out).
inline FolderFiles DataFiles(const TempDir& dir) {
  FolderFiles files;
  for (auto& [name, bytes] : dir.Files()) {
    if (name.starts_with(kDataFolder) && name.ends_with(".ini")) {
      files[name.substr(kDataFolder.size())] = std::move(bytes);
    }
  }
  return files;
}

// One message or button press as the host delivers it; texts are GBK bytes exactly as given.
struct Delivery {
  enum Kind { kGroup, kDirect, kButton } kind;
  std::string sender;
  std::string text;  // the message, or the button's data
};
inline Delivery GroupMessage(std::string_view sender, std::string_view text) {
  return {Delivery::kGroup, platform::Utf8ToGbk(sender), platform::Utf8ToGbk(text)};
}
inline Delivery DirectMessage(std::string_view sender, std::string_view text) {
  return {Delivery::kDirect, platform::Utf8ToGbk(sender), platform::Utf8ToGbk(text)};
}

// A value set through the store before the messages, as an operator edits it by hand; no
// value removes the key's line.
struct Edit {
  std::string_view file;
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

class SeededPlugin : public ::testing::Test {
 protected:
  // The deliveries, in order, on a fresh copy of the seed with the edits made first; `changed`
  // is measured from the folder as the edits left it.
  Outcome Play(const std::vector<Delivery>& deliveries, const std::vector<Edit>& edits = {},
               uint32_t randomState = 1) {
    const FolderFiles& seed = Seed();
    TempDir dir;
    for (const auto& [name, bytes] : seed) dir.WriteFile(std::string(kDataFolder) + name, bytes);
    Start(dir, kCaseTime);
    {
      Store store = IniStore::For(DataRoot()).Open();
      for (const Edit& edit : edits) {
        if (!edit.value) {
          store.DeleteKey(edit.file, edit.section, edit.key);
        } else {
          EXPECT_TRUE(store.Write(edit.file, edit.section, edit.key, *edit.value)) << edit.key;
        }
      }
      EXPECT_TRUE(store.Commit().ok);
    }
    const FolderFiles before = DataFiles(dir);
    host_.ClearCalls();
    Random::ThisThread().Seed(randomState);
    for (const Delivery& delivery : deliveries) Deliver(delivery);
    Outcome outcome = Collect();
    Stop();
    outcome.files = DataFiles(dir);
    for (const auto& [name, bytes] : outcome.files) {
      auto it = before.find(name);
      if (it == before.end() || it->second != bytes) outcome.changed.push_back(name);
    }
    for (const auto& [name, bytes] : before) {
      if (!outcome.files.contains(name)) outcome.changed.push_back(name);
    }
    return outcome;
  }
  // One group message (texts UTF-8).
  Outcome Send(const std::string& sender, const std::string& text,
               const std::vector<Edit>& edits = {}, uint32_t randomState = 1) {
    return Play({GroupMessage(sender, text)}, edits, randomState);
  }

  const FolderFiles& Seed() {
    static const FolderFiles seed = MakeSeed();
    return seed;
  }

 private:
  static void Deliver(const Delivery& d) {
    switch (d.kind) {
      case Delivery::kGroup:
        onGroupMsg("", "g1", d.sender.c_str(), "m1", d.text.c_str(), "", "");
        break;
      case Delivery::kDirect:
        onFriendMsg("", d.sender.c_str(), "m1", d.text.c_str(), "", "", "");
        break;
      case Delivery::kButton:
        onEventMsg("", "INTERACTION_CREATE", "g1", d.sender.c_str(), "x1", d.text.c_str(), "");
        break;
    }
  }

  void Start(const TempDir& dir, LocalDateTime now) {
    SetRunDirectory(dir.path());
    const std::string table = host_.FunctionTableGbk();
    char name[kHostBufferSize];
    char description[kHostBufferSize];
    ASSERT_EQ(Init(name, description, table.c_str()), 1);
    Enable();
    IniStore::For(DataRoot()).SetClock(std::make_shared<ManualClock>(now));
  }
  void Stop() {
    IniStore::For(DataRoot()).SetClock(nullptr);
    Disable();
    Uninit();
    SetRunDirectory("");
  }
  Outcome Collect() {
    Outcome outcome;
    outcome.calls = host_.Calls();
    for (const FakeHostCall& call : outcome.calls) {
      if (call.function == "发送群消息") {
        const std::string& text = call.args[1];
        outcome.replies.push_back(text.starts_with("\r\n") ? text.substr(2) : text);
      } else if (call.function == "发送单聊消息") {
        outcome.direct.push_back(call.args[1]);
      } else if (call.function == "输出日志") {
        outcome.logs.push_back(call.args[0]);
      }
    }
    return outcome;
  }

  FolderFiles MakeSeed() {
    TempDir dir;
    Start(dir, kSeedDay);
    const auto say = [](const char* user, const char* text) {
      onGroupMsg("", "g1", user, "m1", platform::Utf8ToGbk(text).c_str(), "", "");
    };
    for (const char* user : {"boss", "u2", "u3", "u4", "u5", "u6", "u7"}) say(user, "你好");
    {
      Store store = IniStore::For(DataRoot()).Open();
      for (int id = 1; id <= 7; ++id) {
        store.Write(files::kCultivation, files::kCultivationSection, std::to_string(id), "100000");
        store.Write(files::kStones, files::kStonesSection, std::to_string(id), "1000000");
      }
      store.Write(files::kMaster, files::kMasterSection, files::kMasterKey, "boss");
      EXPECT_TRUE(store.Commit().ok);
    }
    Disable();
    Enable();
    const std::pair<const char*, const char*> steps[] = {
        {"u2", "创建宗门"},         {"u3", "加入宗门1"}, {"u2", "同意宗门成员3"},
        {"u4", "加入宗门1"},        {"u6", "创建宗门"},  {"u7", "加入宗门2"},
        {"u6", "同意宗门成员7"},    {"u6", "设置副宗7"}, {"u2", "设置宗门名称青云"},
        {"u6", "设置宗门简介问道"}, {"u5", "添加好友4"}, {"u6", "添加好友4"},
        {"u4", "同意好友6"},
    };
    for (const auto& [user, text] : steps) say(user, text);
    const std::vector<FakeHostCall> calls = host_.Calls();
    EXPECT_EQ(calls.size(), std::size(steps));
    Stop();
    FolderFiles seed = DataFiles(dir);
    EXPECT_EQ(seed.at("修仙宗门/宗门成员.ini"),
              platform::Utf8ToGbk("[1]\r\n宗门成员=|2|3|\r\n[2]\r\n宗门成员=|6|7|\r\n"));
    return seed;
  }

  FakeHost host_;
};

}  // namespace yx::test
