// UTF-8 <-> UTF-16 for the wide-character Windows calls, and UTF-8 paths as wide paths.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace yx::platform::win32 {

// Strict conversions: an empty result for text that is not valid in the source encoding.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// A UTF-8 path with "/" separators as a wide path with "\" separators.
std::wstring WidePath(std::string_view utf8Path);

// Owns a kernel handle and closes it once.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes now and reports whether closing worked (it can fail to flush).
  bool Close() {
    bool closed = valid() && ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace yx::platform::win32
