// The local players: each name keeps one open id (the host's user identifier) across runs, so
// a player finds their cultivation again the next day. Kept in a small UTF-8 file in the local
// host's folder, one "name<TAB>open id" per line.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace yx::local_host {

class PlayerBook {
 public:
  explicit PlayerBook(std::string file);  // reads the file when it exists

  // The player's open id; a new name gets a fresh one, saved at once. `isNew` tells which.
  std::string OpenIdOf(const std::string& name, bool& isNew);
  // The name for an open id, or nullopt for one the book does not know.
  std::optional<std::string> NameOf(const std::string& openId) const;

 private:
  void Save() const;

  std::string file_;
  std::map<std::string, std::string> idsByName_;
};

// Whether a text can be a player's name: not empty, no tab, no line break.
bool IsUsableName(const std::string& name);

}  // namespace yx::local_host
