// Another program run beside the test, for tests of several processes on one folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yx::test {

class ChildProcess {
 public:
  // Starts the program (a path) with the arguments, none of which may hold a double quote.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return started_; }
  // Waits for the program to end; its exit code (-1 when it did not start or was killed).
  int Wait();

 private:
  bool started_ = false;
  intptr_t handle_ = 0;  // the process id, or its handle on Windows
};

// The path of a program built beside the running test executable ("name.exe" on Windows).
std::string ProgramBesideThisOne(const std::string& name);

}  // namespace yx::test
