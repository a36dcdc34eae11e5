/*
 * Keeps a map from player name to open id in memory and mirrors it in a tab-separated text file.
 * The constructor fills the map from that file, OpenIdOf rewrites the whole file whenever it adds
 * a name, and NameOf searches the map by value. OpenIdOf does not check names itself, so callers
 * need IsUsableName first.
 */
#include "player_book.h"

#include <random>
#include <sstream>

#include "platform/platform.h"

namespace yx::local_host {

namespace {

// Open ids look like the platform's: 32 upper-case hexadecimal digits.
std::string FreshOpenId() {
  static const char kDigits[] = "0123456789ABCDEF";
  std::random_device device;
  std::mt19937_64 generator(device());
  std::string id;
  for (int i = 0; i < 32; ++i) id += kDigits[generator() % 16];
  return id;
}

}  // namespace

bool IsUsableName(const std::string& name) {
  return !name.empty() && name.find_first_of("\t\r\n") == std::string::npos;
}

PlayerBook::PlayerBook(std::string file) : file_(std::move(file)) {
  std::istringstream in(platform::ReadWholeFile(file_).value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    // Skips a line with no tab, an empty name or an empty id: "Ann<TAB>" has its tab at 3 and size
    // 4, so it is dropped.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
    idsByName_[line.substr(0, tab)] = line.substr(tab + 1);
  }
}

std::string PlayerBook::OpenIdOf(const std::string& name, bool& isNew) {
  const auto found = idsByName_.find(name);
  isNew = found == idsByName_.end();
  if (!isNew) return found->second;
  std::string id = FreshOpenId();
  idsByName_[name] = id;
  Save();
  return id;
}

std::optional<std::string> PlayerBook::NameOf(const std::string& openId) const {
  for (const auto& [name, id] : idsByName_) {
    if (id == openId) return name;
  }
  return std::nullopt;
}

void PlayerBook::Save() const {
  std::ostringstream text;
  for (const auto& [name, id] : idsByName_) text << name << '\t' << id << '\n';
  platform::ReplaceWholeFile(file_, text.str());
}

}  // namespace yx::local_host
