// yunxiu-admin.exe as an operator runs it: a separate process, Chinese folder names on its
// command line, its output read back, and the plug-in's lock held by another process (this one).
#include <gtest/gtest.h>

#include <memory>

#include "backup/backup_pass.h"
#include "lifecycle/folder_in_use.h"
#include "platform/platform.h"
#include "platform/win32/wide_text.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

using platform::win32::Handle;
using platform::win32::WidePath;

// Exit code and both streams of one run, kept apart as raw bytes. The tests compare them with
// UTF-8 literals, so the program has to write UTF-8 into a pipe.
struct ExeRun {
  DWORD status = 0;
  std::string out;
  std::string error;
};

// Reads until the pipe ends. That happens once the last write handle is closed, so this process
// must have closed its own copies before the call; otherwise the read would wait forever.
std::string ReadAll(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, /*lpOverlapped=*/nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

// Runs the program beside this test with the arguments, each quoted.
ExeRun RunAdminExe(const std::vector<std::string>& arguments) {
  std::wstring program = WidePath(platform::ModuleDirectory() + "yunxiu-admin.exe");
  // The command line repeats the program as its first word, because the child takes that word as
  // its argv[0] and its real arguments from the second on.
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& argument : arguments) line += L" \"" + WidePath(argument) + L"\"";

  // TRUE makes all four pipe handles inheritable. The child needs that for the write ends; the
  // read ends lose the flag again below.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, /*lpSecurityDescriptor=*/nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  EXPECT_TRUE(::CreatePipe(&outRead, &outWrite, &inherit, 0));
  EXPECT_TRUE(::CreatePipe(&errRead, &errWrite, &inherit, 0));
  // These own the read ends and close them on either return. The write ends stay bare handles,
  // since they have to be closed by hand as soon as the child has its copies.
  Handle out(outRead), err(errRead);
  ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores the three standard handles set below.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, hence line.data() on a string that is
  // not const. Handles must be inherited, or the pipe ends would mean nothing in the child.
  BOOL started = ::CreateProcessW(program.c_str(), line.data(), /*lpProcessAttributes=*/nullptr,
                                  /*lpThreadAttributes=*/nullptr, /*bInheritHandles=*/TRUE,
                                  /*dwCreationFlags=*/0, /*lpEnvironment=*/nullptr,
                                  /*lpCurrentDirectory=*/nullptr, &startup, &process);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  ExeRun run;
  if (!started) {
    ADD_FAILURE() << "yunxiu-admin.exe did not start beside the test";
    return run;
  }
  Handle processHandle(process.hProcess), threadHandle(process.hThread);
  // Reading comes before waiting for the exit: a child that has filled a pipe stops until it is
  // drained, so waiting first could hang.
  run.out = ReadAll(out.get());
  run.error = ReadAll(err.get());
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::GetExitCodeProcess(process.hProcess, &run.status);
  return run;
}

constexpr LocalDateTime kMorning{2024, 10, 7, 9, 15, 0, 0};

class AdminExeTest : public ::testing::Test {
 protected:
  // Ends in a slash because file names are appended to it; Data() gives the same folder without
  // the slash, as it goes on the command line.
  static constexpr const char* kData = "云岫机器人/插件数据/云岫问道录/";

  AdminExeTest() : store_(temp_.PathOf(kData)) {
    temp_.WriteFile(std::string(kData) + "修仙ID.ini",
                    platform::Utf8ToGbk("[修仙ID]\r\n开放号ABC=1\r\n[当前ID数]\r\n当前ID数=1\r\n"));
    temp_.WriteFile(std::string(kData) + "玩家修为.ini", "[\xD0\xDE\xCE\xAA]\r\n1=100\r\n");
    temp_.MakeDirectory(std::string(kData) + "修仙设置");
    store_.SetClock(std::make_shared<ManualClock>(kMorning));
    {
      // The backup root is set inside the temporary folder, or a pass would use the system's
      // default folder. The braces end this Store before the checkpoint is taken.
      Store settings = store_.Open();
      settings.Write(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey,
                     temp_.PathOf("修仙备份"));
      EXPECT_TRUE(settings.Commit().ok);
    }
    EXPECT_TRUE(store_.Checkpoint()) << "as Disable leaves the folder: an empty journal";
  }
  std::string Data() const { return temp_.PathOf("云岫机器人/插件数据/云岫问道录"); }

  TempDir temp_;
  IniStore store_;
};

TEST_F(AdminExeTest, ListsThePlayersOfAChineseNamedFolder) {
  ExeRun run = RunAdminExe({"ids", Data()});
  EXPECT_EQ(run.status, 0u) << run.error;
  EXPECT_EQ(run.out, "玩家ID  境界  修为  UserOpenId\n1       无    100   开放号ABC\n");
}

TEST_F(AdminExeTest, ChecksAChineseNamedFolder) {
  ExeRun clean = RunAdminExe({"check", Data()});
  EXPECT_EQ(clean.status, 0u) << clean.error;
  EXPECT_EQ(clean.out, "没有发现问题\n");
  // The name alone gives the leftover away, so an empty file is enough. Problems found give status
  // 1, while a folder that is not a data folder gives 2.
  temp_.WriteFile(std::string(kData) + "玩家修为.ini.yxtmp.7.0", "");
  ExeRun found = RunAdminExe({"check", Data()});
  EXPECT_EQ(found.status, 1u);
  EXPECT_NE(found.out.find("玩家修为.ini.yxtmp.7.0：写入中断后留下的临时文件"), std::string::npos)
      << found.out;
  ExeRun wrong = RunAdminExe({"check", temp_.PathOf("云岫机器人")});
  EXPECT_EQ(wrong.status, 2u);
  EXPECT_NE(wrong.error.find("不像云岫问道录的数据目录"), std::string::npos) << wrong.error;
}

// The backup is taken while player 1 has 100 points, and the file is then changed to 999. The
// value read back therefore tells whether a restore happened: still 999 after the refusal, 100
// once the hold is released.
TEST_F(AdminExeTest, RestoresOnlyWhenThePluginLetsGo) {
  StopSignal stop;
  ASSERT_TRUE(RunBackupPass(store_, stop).ok);
  temp_.WriteFile(std::string(kData) + "玩家修为.ini", "[\xD0\xDE\xCE\xAA]\r\n1=999\r\n");
  std::string hour = temp_.PathOf("修仙备份/2024-10-7/9：00");

  FolderHold plugin;
  ASSERT_TRUE(plugin.Hold(Data()));
  ExeRun refused = RunAdminExe({"restore", hour, Data()});
  EXPECT_EQ(refused.status, 1u);
  EXPECT_NE(refused.error.find("插件正在使用"), std::string::npos) << refused.error;
  EXPECT_EQ(temp_.ReadFile(std::string(kData) + "玩家修为.ini"), "[\xD0\xDE\xCE\xAA]\r\n1=999\r\n");

  plugin.Release();
  ExeRun done = RunAdminExe({"restore", hour, Data()});
  EXPECT_EQ(done.status, 0u) << done.error;
  EXPECT_NE(done.out.find("要撤销"), std::string::npos) << done.out;
  EXPECT_EQ(temp_.ReadFile(std::string(kData) + "玩家修为.ini"), "[\xD0\xDE\xCE\xAA]\r\n1=100\r\n");
}

}  // namespace
}  // namespace yx::test
