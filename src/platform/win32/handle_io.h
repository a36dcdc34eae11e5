// Writes through a file handle that every Win32 file operation here shares.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace yx::platform::win32 {

// Writes all of `bytes` at the handle's file pointer, in pieces a single WriteFile can take.
bool WriteAll(HANDLE file, std::string_view bytes);
// Writes all of `bytes` at `offset`.
bool WriteAllAt(HANDLE file, std::string_view bytes, uint64_t offset);
// Sets the file's length.
bool SetSize(HANDLE file, uint64_t size);

}  // namespace yx::platform::win32
