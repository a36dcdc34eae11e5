#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace yx::platform {
namespace {

TEST(ProcessInfo, ModuleDirectoryIsAnExistingFolderEndingInSlash) {
  std::string folder = ModuleDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.find('\\'), std::string::npos);
  EXPECT_TRUE(DirectoryExists(folder));
}

// A civil date and time as seconds since 1970, read as if it were UTC.
int64_t CivilSeconds(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / month / day};
  return date.time_since_epoch().count() * int64_t{86400} + hour * 3600 + minute * 60 + second;
}

// The local clock is the C library's local time of time(): a fixed date, or UTC where the zone
// is not UTC, fails.
TEST(ProcessInfo, LocalNowIsTheLocalTimeOfNow) {
#ifndef _WIN32
  // Eight hours east of UTC, so that a reading in UTC cannot pass.
  ::setenv("TZ", "CST-8", 1);
  ::tzset();
#endif
  const LocalDateTime now = LocalNow();
  const std::time_t utc = std::time(nullptr);
  const std::tm local = *std::localtime(&utc);
  const int64_t read = CivilSeconds(now.year, now.month, now.day, now.hour, now.minute, now.second);
  EXPECT_NEAR(read,
              CivilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec),
              5);
  EXPECT_NEAR(read, static_cast<int64_t>(utc), 86400);  // no zone is a day away from UTC
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

// What the system holds as the calling thread's name; "" when it cannot tell.
std::string ThisThreadName() {
#ifdef _WIN32
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  auto getDescription = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  PWSTR wide = nullptr;
  if (getDescription == nullptr || FAILED(getDescription(::GetCurrentThread(), &wide))) return "";
  std::string name(::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, name.data(), static_cast<int>(name.size()), nullptr,
                        nullptr);
  ::LocalFree(wide);
  name.resize(name.size() - 1);
  return name;
#else
  char name[16] = {};
  ::pthread_getname_np(::pthread_self(), name, sizeof name);
  return name;
#endif
}

// Linux keeps 15 bytes: the name is cut before the character that would not fit whole; a null
// name changes nothing.
TEST(ProcessInfo, NameThisThreadNamesTheThread) {
#ifdef _WIN32
  const std::string expected = "a云岫问道录备份线程";
#else
  const std::string expected = "a云岫问道";  // 13 bytes: 录 would end at byte 16
#endif
  std::string named, afterNull;
  std::thread worker([&] {
    NameThisThread("a云岫问道录备份线程");
    named = ThisThreadName();
    NameThisThread(nullptr);
    afterNull = ThisThreadName();
  });
  worker.join();
  if (named.empty()) GTEST_SKIP() << "the system does not tell a thread's name";
  EXPECT_EQ(named, expected);
  EXPECT_EQ(afterNull, expected);
}

}  // namespace
}  // namespace yx::platform
