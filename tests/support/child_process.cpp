/*
 * Starts a program and collects its exit code, once with the Windows process calls and once with
 * posix_spawn and waitpid. In both, started_ means that a child still has to be waited for: the
 * constructor sets it, and Wait clears it. The destructor calls Wait too, so it blocks until the
 * child has ended.
 */
#include "support/child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "platform/platform.h"

namespace yx::test {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
  // The first call only measures, the second fills the buffer.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  return wide;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  // Quotes keep a path or argument with spaces in one piece.
  std::wstring line = L"\"" + Wide(program) + L"\"";
  for (const std::string& argument : arguments) line += L" \"" + Wide(argument) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it needs a mutable buffer.
  started_ = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process) != 0;
  if (!started_) return;
  ::CloseHandle(process.hThread);
  handle_ = reinterpret_cast<intptr_t>(process.hProcess);
}

ChildProcess::~ChildProcess() { Wait(); }

int ChildProcess::Wait() {
  if (!started_) return -1;
  HANDLE process = reinterpret_cast<HANDLE>(handle_);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const bool got = ::GetExitCodeProcess(process, &code) != 0;
  ::CloseHandle(process);
  // A second Wait, such as the destructor's, then returns -1 without touching the closed handle.
  started_ = false;
  return got ? static_cast<int>(code) : -1;
}

std::string ProgramBesideThisOne(const std::string& name) {
  return platform::ModuleDirectory() + name + ".exe";
}

#else

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change before the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  started_ = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
  handle_ = pid;
}

ChildProcess::~ChildProcess() { Wait(); }

int ChildProcess::Wait() {
  if (!started_) return -1;
  // Cleared first, so the process id is never waited for twice.
  started_ = false;
  int status = 0;
  if (::waitpid(static_cast<pid_t>(handle_), &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramBesideThisOne(const std::string& name) {
  return platform::ModuleDirectory() + name;
}

#endif

}  // namespace yx::test
