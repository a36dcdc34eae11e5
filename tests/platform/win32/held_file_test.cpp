// A file another process holds open without sharing (a real handle, in a process of its own):
// reading it is refused, replacing it gives up after its retries without leaving a temporary or
// touching the old bytes, and a command that touches it is refused whole. Once the other
// process lets go, the same replace works.
//
//   held_file_test                          runs the tests
//   held_file_test --hold <file> <name>     the other process: holds <file> until told to stop
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using platform::win32::Handle;
using platform::win32::WidePath;

std::wstring EventName(const std::wstring& name, const wchar_t* what) {
  return L"Local\\yx-held-file-" + name + L"-" + what;
}

// The other process's side: opens the file with no sharing at all, says so, and keeps the
// handle until the test's process sets the release event.
int HoldFile(const std::wstring& path, const std::wstring& name) {
  Handle held(::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(name, L"held").c_str()));
  Handle release(::OpenEventW(SYNCHRONIZE, FALSE, EventName(name, L"release").c_str()));
  if (!held.valid() || !release.valid()) return 3;
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, /*dwShareMode=*/0,
                            /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            /*hTemplateFile=*/nullptr));
  if (!file.valid()) return 4;
  ::SetEvent(held.get());
  ::WaitForSingleObject(release.get(), INFINITE);
  return 0;
}

// Another process holding one file for as long as this object lives.
class OtherProcess {
 public:
  explicit OtherProcess(const std::string& path)
      : name_(std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++count_)),
        held_(::CreateEventW(nullptr, TRUE, FALSE, EventName(name_, L"held").c_str())),
        release_(::CreateEventW(nullptr, TRUE, FALSE, EventName(name_, L"release").c_str())) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --hold \"" + WidePath(path) + L"\" " + name_;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process_)) {
      ::CloseHandle(process_.hThread);
      HANDLE either[] = {held_.get(), process_.hProcess};
      holding_ = ::WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
    }
  }
  ~OtherProcess() { LetGo(); }
  bool holding() const { return holding_; }
  // Closes the other process's handle and waits until that process is gone.
  void LetGo() {
    if (!process_.hProcess) return;
    ::SetEvent(release_.get());
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    ::CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
  }

 private:
  static inline int count_ = 0;
  std::wstring name_;
  Handle held_;
  Handle release_;
  PROCESS_INFORMATION process_{};
  bool holding_ = false;
};

std::vector<std::string> Names(const test::TempDir& dir) {
  std::vector<std::string> names;
  auto entries = platform::ListDirectory(dir.path());
  if (!entries) return names;
  for (const platform::DirectoryEntry& entry : *entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HeldFile, ReadingIsRefused) {
  test::TempDir dir;
  dir.WriteFile("甲.ini", "[s]\r\nk=1\r\n");
  OtherProcess other(dir.PathOf("甲.ini"));
  ASSERT_TRUE(other.holding());
  EXPECT_EQ(platform::ReadWholeFile(dir.PathOf("甲.ini")), std::nullopt);
  other.LetGo();
  EXPECT_EQ(platform::ReadWholeFile(dir.PathOf("甲.ini")), "[s]\r\nk=1\r\n");
}

TEST(HeldFile, ReplaceGivesUpAfterItsRetriesAndWorksOnceLetGo) {
  test::TempDir dir;
  dir.WriteFile("甲.ini", "old");
  OtherProcess other(dir.PathOf("甲.ini"));
  ASSERT_TRUE(other.holding());
  EXPECT_FALSE(platform::ReplaceWholeFile(dir.PathOf("甲.ini"), "new"));
  EXPECT_EQ(Names(dir), std::vector<std::string>{"甲.ini"}) << "no temporary left behind";
  other.LetGo();
  EXPECT_EQ(dir.ReadFile("甲.ini"), "old");
  EXPECT_TRUE(platform::ReplaceWholeFile(dir.PathOf("甲.ini"), "new"));
  EXPECT_EQ(dir.ReadFile("甲.ini"), "new");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"甲.ini"});
}

TEST(HeldFile, ACommandTouchingItIsRefusedWhole) {
  test::TempDir dir;
  dir.WriteFile("甲.ini", "[s]\r\nk=1\r\n");
  dir.WriteFile("乙.ini", "[s]\r\nk=1\r\n");
  IniStore store(dir.path());
  OtherProcess other(dir.PathOf("甲.ini"));
  ASSERT_TRUE(other.holding());
  {
    Store s = store.Open();
    s.Write("乙.ini", "s", "k", "2");
    s.AddNumber("甲.ini", "s", "k", 5);
    CommitResult result = s.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "甲.ini");
  }
  other.LetGo();
  EXPECT_EQ(dir.ReadFile("甲.ini"), "[s]\r\nk=1\r\n");
  EXPECT_EQ(dir.ReadFile("乙.ini"), "[s]\r\nk=1\r\n");
  // The journal, which every command opens to lock it, holds no record.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"store.journal", "乙.ini", "甲.ini"}));
  EXPECT_EQ(dir.ReadFile("store.journal"), "");
}

}  // namespace
}  // namespace yx

int main(int argc, char** argv) {
  int wideCount = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
  if (wideCount == 4 && std::wstring(wide[1]) == L"--hold") {
    return yx::HoldFile(wide[2], wide[3]);
  }
  ::LocalFree(wide);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
