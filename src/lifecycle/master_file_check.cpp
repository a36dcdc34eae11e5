/*
 * Explains in one message why the master file gives nobody the master's rights, or returns an
 * empty text when there is nothing to report. The file's raw bytes are checked for their encoding
 * first, and only then is the identifier read through the store and looked up among the registered
 * players.
 */
#include "lifecycle/master_file_check.h"

#include "platform/platform.h"
#include "platform/text_pieces.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx {
namespace {

// The name of the encoding the file was saved in when it is not GBK, or "".
std::string OtherEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    return "UTF-16（记事本的“Unicode”）";
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) return "UTF-8（带 BOM）";
  // Pure ASCII is let through because its bytes mean the same in GBK and UTF-8; only valid UTF-8
  // with other characters in it is reported.
  if (!platform::IsAscii(bytes) && platform::IsUtf8(bytes)) return "UTF-8";
  return "";
}

}  // namespace

std::string MasterFileProblem(IniStore& store, const std::string& dataFolder) {
  const std::string slash = dataFolder.ends_with('/') ? "" : "/";
  const std::optional<std::string> bytes =
      platform::ReadWholeFile(dataFolder + slash + std::string(files::kMaster));
  // A file that is missing or can't be read is not reported.
  if (!bytes) return "";
  const std::string file = platform::PathForPeople(std::string(files::kMaster));
  if (const std::string encoding = OtherEncoding(*bytes); !encoding.empty()) {
    return file + "：文件是 " + encoding +
           " 编码，插件只读 GBK，主人命令对谁都不生效：运行 yunxiu-admin check --fix 数据目录 "
           "把它转成 GBK（或在记事本“另存为”里把编码选为 ANSI）";
  }
  Store data = store.Open();
  const std::string master = data.Read(files::kMaster, files::kMasterSection, files::kMasterKey);
  // An empty identifier means no master has been named, which is no problem to report. Otherwise
  // the identifier must be a key with a non-empty value in the ID section.
  if (master.empty() || !data.Read(files::kIds, files::kIdSection, master).empty()) return "";
  return file + "：“" + master +
         "”不是已登记玩家的 UserOpenId（修仙ID.ini 里没有），主人命令不会生效：用 "
         "yunxiu-admin ids 数据目录 找到自己的 UserOpenId，再用 yunxiu-admin master 写入";
}

}  // namespace yx
