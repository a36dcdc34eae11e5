/*
 * Sets one INI entry by reading, changing and replacing the whole file. The texts are checked for
 * a lossless GBK form and for what an entry can hold before the disk is touched. The bytes then go
 * through IniFile, and its result replaces the file.
 */
#include "admin/hand_edit.h"

#include <optional>

#include "backup/folder_copy.h"
#include "ini/ini_file.h"
#include "ini/ini_rules.h"
#include "platform/platform.h"

namespace yx::admin {
namespace {

using platform::GbkToUtf8;
using platform::PathForPeople;
using platform::Utf8ToGbk;

HandEdit Refused(std::string why) { return {false, std::move(why)}; }

// The GBK form of a name or value, or nullopt when a character would be lost.
std::optional<std::string> Gbk(std::string_view utf8) {
  // A character GBK lacks does not come back as itself, so a round trip that differs shows the
  // loss.
  std::string gbk = Utf8ToGbk(utf8);
  if (GbkToUtf8(gbk) != utf8) return std::nullopt;
  return gbk;
}

}  // namespace

HandEdit SetEntryByHand(const std::string& folder, std::string_view file, std::string_view section,
                        std::string_view key, std::string_view value) {
  const std::string path = NormalPath(folder) + "/" + std::string(file);
  const std::optional<std::string> gbkSection = Gbk(section), gbkKey = Gbk(key),
                                   gbkValue = Gbk(value);
  if (!gbkSection || !gbkKey || !gbkValue) {
    return Refused("“" + std::string(value) + "”里有 GBK 写不出的字符，没有写入");
  }
  if (!IsWritableSection(section) || !IsWritableKey(key) || !IsWritableValue(value)) {
    return Refused("“" + std::string(value) + "”不能作为一项设置写入（不能含换行），没有写入");
  }
  // Stays empty when the file does not exist, so Set starts from an empty file. One that exists
  // but cannot be read is refused, since going on would replace its contents with this single
  // entry.
  std::string bytes;
  if (platform::FileExists(path)) {
    std::optional<std::string> read = platform::ReadWholeFile(path);
    if (!read) return Refused("无法读取 " + PathForPeople(path) + "，没有写入");
    bytes = std::move(*read);
  }
  std::optional<IniFile> parsed = IniFile::Parse(std::move(bytes));
  if (!parsed) return Refused(PathForPeople(path) + " 太大，没有写入");
  parsed->Set(*gbkSection, *gbkKey, *gbkValue);
  // The path was joined with "/", so a slash is always found.
  const size_t slash = path.rfind('/');
  if (!platform::CreateDirectories(path.substr(0, slash)) ||
      !platform::ReplaceWholeFile(path, parsed->bytes())) {
    return Refused("无法写入 " + PathForPeople(path) + "，没有改变");
  }
  return {true, ""};
}

}  // namespace yx::admin
