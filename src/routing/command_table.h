// The chat commands: one table of rows, walked from the top for every message. The rows and
// the guidance for adding one are in command_table.cpp.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "routing/command_call.h"

namespace yx {

enum class Match {
  kExact,   // the normalised text equals one of the row's words
  kPrefix,  // the normalised text begins with the word; the rest is the CommandArgument
};

using CommandAction = void (*)(CommandCall& call);

struct CommandRow {
  std::array<std::string_view, 2> words;  // one or two CommandWords; an unused one is ""
  Match match;
  CommandAction action;
};

// Every row, in the order the router checks them.
std::span<const CommandRow> CommandTable();

struct CommandMatch {
  const CommandRow* row;
  std::string_view word;  // the word that matched
  std::string argument;   // CommandArgument; "" for an exact row
};

// The first row that matches the normalised text (routing/normalise.h), or nullopt.
std::optional<CommandMatch> FindCommand(std::string_view text);

}  // namespace yx
