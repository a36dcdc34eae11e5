// How a service is run: its command line, and the same options read from a file. Each door
// names its options in a table; the reading, the config file and the help's layout are shared.
//
// The file holds one option a line without its dashes ("listen = 0.0.0.0:6700"; blank lines
// and lines starting with "#" are skipped), read as if typed before the command line's own
// options: a single option given on the command line wins, and an option that may be given
// more than once adds up. --config FILE and --help belong to every door.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace yx::service {

// The data folder under the current folder, where the plug-in keeps it beside itself.
inline constexpr std::string_view kDefaultDataFolder = "插件数据/云岫问道录";

struct Option {
  std::string name;       // without the dashes
  std::string valueName;  // as the help shows it ("HOST:PORT"); empty for a switch
  std::string help;       // the help's lines for it, "\n" between them
  std::string chinese;    // the same in Chinese, one line or more
  // Takes the value ("true" or "false" for a switch); an error message or "".
  std::function<std::string(std::string_view value)> apply;
};

struct OptionsRequest {
  std::vector<std::string> arguments;  // after the program's name
  // The environment variables the door reads (its secret's), those that are set.
  std::map<std::string, std::string> variables;
  // Reads the --config file; nullopt when it cannot be read.
  std::optional<std::string> (*readFile)(const std::string& path) = nullptr;
};

struct HelpRequested {};
struct OptionsError {
  std::string message;  // what is wrong and what to do, one or more lines
};
using OptionsRead = std::variant<std::monostate, HelpRequested, OptionsError>;

// Applies the config file's lines, then the command line's options, in that order. `program`
// names the door in the usage shown after an unexpected argument.
OptionsRead ReadOptions(std::string_view program, const std::vector<Option>& table,
                        const OptionsRequest& request);

// "usage: PROGRAM [options]" and a line or more for each option of the table, then --config
// and --help.
std::string UsageText(std::string_view program, const std::vector<Option>& table);

// The options every door has: the data folder and the verbose log.
Option DataFolderOption(std::string& folder);
Option VerboseOption(bool& verbose);

}  // namespace yx::service
