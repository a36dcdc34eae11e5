/*
 * Scans the rows from the top and each row's words in order; the first match wins.
 */
#include "routing/command_table.h"

namespace yx {

std::optional<CommandMatch> FindCommand(std::string_view text) {
  for (const CommandRow& row : CommandTable()) {
    for (std::string_view word : row.words) {
      // Every text starts with "", so an unused slot would make a one-word prefix row match any
      // message.
      if (word.empty()) continue;
      if (row.match == Match::kExact && text == word) {
        return CommandMatch{&row, word, ""};
      }
      if (row.match == Match::kPrefix && text.starts_with(word)) {
        return CommandMatch{&row, word, std::string(text.substr(word.size()))};
      }
    }
  }
  return std::nullopt;
}

}  // namespace yx
