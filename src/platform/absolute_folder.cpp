/*
 * Makes a folder name absolute and normalised, ending in "/" so that a file name can be appended
 * directly.
 */
#include <filesystem>

#include "platform/platform.h"

namespace yx::platform {

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  // Through char8_t the bytes are read as UTF-8 on every system.
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  const std::u8string text = absolute.lexically_normal().generic_u8string();
  std::string out(text.begin(), text.end());
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

}  // namespace yx::platform
