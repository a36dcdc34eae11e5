// A stand-in for the chat-bot host: real functions for all 22 host operations, each with the
// host's calling convention, that record every call. FunctionTable() gives the JSON table of
// their addresses to hand to HostApi::LoadTable or (as GBK) to the Init export.
//
// The functions are plain functions, so one FakeHost is active at a time: constructing one
// makes it the recorder, destroying it stops recording. Recording is thread-safe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace yx::test {

struct FakeHostCall {
  std::string function;           // the host name, e.g. "发送群消息"
  std::vector<std::string> args;  // texts as UTF-8; an int argument as decimal text
  std::vector<std::string> gbk;   // the same texts as the bytes the host received
  bool nullArgument = false;      // a text argument was a null pointer
  bool operator==(const FakeHostCall&) const = default;
};
void PrintTo(const FakeHostCall& call, std::ostream* out);

class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // {"输出日志":<address>,...} for every host function (UTF-8), or for the named ones only.
  std::string FunctionTable() const;
  std::string FunctionTable(std::initializer_list<std::string_view> names) const;
  // The same as GBK, as the host passes it to Init.
  std::string FunctionTableGbk() const;

  // What the named text function returns from now on (given as UTF-8); "" by default.
  void SetResult(std::string_view function, std::string_view utf8);
  // Makes a text function return a null pointer.
  void SetNullResult(std::string_view function);
  void SetLoggedIn(bool loggedIn);

  std::vector<FakeHostCall> Calls() const;
  std::vector<FakeHostCall> CallsTo(std::string_view function) const;
  void ClearCalls();

  // Used by the recording functions.
  const char* Record(std::string_view function, std::vector<std::string> gbk, bool nullArgument);
  int32_t LoggedIn() const;

 private:
  mutable std::mutex mutex_;
  std::vector<FakeHostCall> calls_;
  std::map<std::string, std::string, std::less<>> results_;  // GBK
  std::map<std::string, bool, std::less<>> nullResults_;
  bool loggedIn_ = false;
};

}  // namespace yx::test
