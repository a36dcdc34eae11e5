#include "service/served_folder.h"

#include <filesystem>

namespace yx::service {

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  const std::u8string text = absolute.lexically_normal().generic_u8string();
  std::string out(text.begin(), text.end());
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

ServedFolder::ServedFolder(const std::string& folder, ServiceLog& log)
    : log_(log),
      path_(AbsoluteFolder(folder)),
      session_([&log](const std::string& line) { log.Line(line); }) {}

ServedFolder::~ServedFolder() { End(); }

bool ServedFolder::Begin() {
  const FolderStart start = session_.Begin(path_);
  begun_ = true;
  if (!start.held) {
    log_.Line("cannot hold the in-use lock " + InUseLockPath(path_) +
              ", which keeps yunxiu-admin restore from replacing the folder while it is served; "
              "check the folder's permissions");
    return false;
  }
  if (!start.prepared) {
    log_.Line("cannot create or write the data folder " + path_);
    return false;
  }
  masterOpenId_ = start.masterOpenId;
  return true;
}

void ServedFolder::End() {
  if (!begun_) return;
  session_.End(path_);
  begun_ = false;
}

}  // namespace yx::service
