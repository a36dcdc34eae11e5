// The local chat host's :settings writes a settings file as an operator does with the plug-in
// disabled, and the game then draws from the new bounds. The host starts while another
// process's command (this test's store stands for it) holds the data folder's lock: the
// plug-in in the host waits for it at its first use of the folder, and neither write is lost.
// (The command changes another file: a hand edit of a file that a running command has read
// and then changes is not merged into the command's change.)
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/platform.h"
#include "store/player_files.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx::test {
namespace {

// The local host playing `lines` in `folder`, started and left running; its transcript is
// read from the pipe.
using HostPipe = std::unique_ptr<FILE, int (*)(FILE*)>;
HostPipe StartScript(const TempDir& temp, const std::string& lines) {
  const std::string script = temp.PathOf("script.txt");
  std::ofstream(script, std::ios::binary) << lines;
  const std::string command = std::string("'") + YX_LOCAL_HOST + "' --dir '" + temp.PathOf("host") +
                              "' --script '" + script + "'";
  return HostPipe(popen(command.c_str(), "r"), pclose);
}

std::string Transcript(HostPipe pipe) {
  std::string transcript;
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
    transcript.append(buffer, got);
  }
  return transcript;
}

TEST(LocalHostSettings, WritesAsAnOperatorWhileACommandHoldsTheLock) {
  TempDir temp;
  const std::string data = temp.PathOf("host/插件数据/云岫问道录/");
  temp.WriteFile("host/插件数据/云岫问道录/修仙设置/获得灵石.ini",
                 platform::Utf8ToGbk("[获得灵石]\r\n下限=2500\r\n上限=5000\r\n"));
  IniStore other(data);
  std::optional<Store> command(other.Open());  // holds the lock while the host starts
  ASSERT_TRUE(command->Write(files::kStones, files::kStonesSection, "7", "9000"));

  HostPipe host = StartScript(temp,
                              ":settings 1 3000\n"
                              ":settings 2 3000\n"
                              ":settings 3 abc\n"
                              ":settings 1 4000\n"
                              ":settings 1 3000\n"
                              ":settings 4\n"
                              "修炼\n"
                              ":settings\n");
  ASSERT_TRUE(host);
  ASSERT_TRUE(command->Commit().ok);
  command.reset();  // the host goes on from here
  const std::string transcript = Transcript(std::move(host));
  for (const char* expected : {
           "设置成功：获得修为下限 = 3000（已停用插件，写入 修仙设置/获得修为.ini，再启用）\n",
           "注意：获得灵石下限“abc”不是整数，修炼和开采的奖励不会在你想要的范围里（设置窗口也"
           "照样保存）。\n设置成功：获得灵石下限 = abc",
           "注意：获得修为下限 4000 大于获得修为上限 3000，",
           "┃获得3000点修为\n",
           "  4 获得灵石上限 = 5000（修改：:settings 4 值）\n",
           "  1 获得修为下限 = 3000\n  2 获得修为上限 = 3000\n  3 获得灵石下限 = abc\n"
           "  4 获得灵石上限 = 5000\n",
       }) {
    EXPECT_NE(transcript.find(expected), std::string::npos) << expected << "\n" << transcript;
  }

  EXPECT_EQ(temp.ReadFile("host/插件数据/云岫问道录/修仙设置/获得灵石.ini"),
            platform::Utf8ToGbk("[获得灵石]\r\n下限=abc\r\n上限=5000\r\n"));
  EXPECT_EQ(temp.ReadFile("host/插件数据/云岫问道录/修仙设置/获得修为.ini"),
            platform::Utf8ToGbk("[获得修为]\r\n下限=3000\r\n上限=3000\r\n"));
  EXPECT_EQ(IniStore(data).Open().Read(files::kStones, files::kStonesSection, "7"), "9000")
      << "the command's change stands beside the hand edits";
}

}  // namespace
}  // namespace yx::test
