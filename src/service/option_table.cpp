/*
 * Reads options in two stages: the command line is split into names and values that are only held,
 * then the config file's lines are applied, and the held ones after them. Both sources end in
 * Apply, which finds the option in the table and calls its callback. Errors travel as non-empty
 * strings, and the first one stops the reading; values applied before it stay applied. The same
 * table gives the usage text.
 */
#include "service/option_table.h"

#include "platform/platform.h"
#include "platform/text_pieces.h"

namespace yx::service {
namespace {

constexpr size_t kHelpColumn = 26;

// The carriage return is taken only from the end, where a CRLF file leaves it once lines are split
// at the newline.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

const Option* Find(const std::vector<Option>& table, std::string_view name) {
  for (const Option& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// One option and its value (nullopt when none was given); an error message or "".
std::string Apply(const std::vector<Option>& table, std::string_view name,
                  std::optional<std::string_view> value) {
  const Option* option = Find(table, name);
  if (!option) return "unknown option --" + std::string(name);
  // An empty valueName marks a switch: given bare it is applied as "true", and otherwise only the
  // two literal words reach the callback.
  if (option->valueName.empty()) {
    if (value && *value != "true" && *value != "false") return option->name + " is true or false";
    return option->apply(value ? *value : "true");
  }
  if (!value) return "--" + option->name + " needs a value";
  return option->apply(*value);
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = platform::Utf8PieceLength(text);
    // A byte of 0x80 or above is never a whole UTF-8 character, so a piece of just that one byte
    // means the text is not UTF-8.
    if (length == 1 && static_cast<unsigned char>(text.front()) >= 0x80) return false;
    text.remove_prefix(length);
  }
  return true;
}

// A value in one pair of matching quotes loses them, as INI-style readers take it.
std::string_view Unquoted(std::string_view value) {
  // The size check keeps a lone quote from serving as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The file's lines as options; an error message or "".
std::string ApplyFile(const std::vector<Option>& table, const std::string& path,
                      std::string_view contents) {
  if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);  // Notepad's mark
  size_t lineNumber = 0;
  while (!contents.empty()) {
    ++lineNumber;
    const size_t end = contents.find('\n');
    std::string_view line = Trimmed(contents.substr(0, end));
    // Moves on before the line is examined, so the continue for blank lines and comments cannot
    // meet the same line again.
    contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
    // A line that is not UTF-8 was saved in the system's code page (Notepad's "ANSI").
    std::optional<std::string> decoded;
    // decoded lives outside this block because line becomes a view into it and is read until the
    // end of the pass.
    if (!IsUtf8(line)) {
      decoded = platform::AnsiToUtf8(line);
      if (!decoded) {
        return path + ":" + std::to_string(lineNumber) +
               ": this line is not UTF-8 text; save the file as UTF-8";
      }
      line = *decoded;
    }
    if (line.empty() || line.starts_with('#')) continue;
    // The first equals sign splits, so "token = a=b" gives the value "a=b". With none, the whole
    // line is the name and value stays nullopt, which turns a switch on.
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, equals));
    std::optional<std::string_view> value;
    // Trimming comes before unquoting, so spaces inside the quotes are kept.
    if (equals != std::string_view::npos) value = Unquoted(Trimmed(line.substr(equals + 1)));
    if (name == "config")
      return path + ":" + std::to_string(lineNumber) + ": config cannot name another file";
    if (std::string error = Apply(table, name, value); !error.empty()) {
      return path + ":" + std::to_string(lineNumber) + ": " + error;
    }
  }
  return {};
}

void AddHelp(std::string& out, std::string head, std::string_view help) {
  head = "  " + head;
  // A head over 24 characters, its indent of two included, gets a line of its own, and the help
  // starts below it at the same column. This leaves at least two spaces between a head and its
  // help.
  if (head.size() + 2 > kHelpColumn) {
    out += head + "\n";
    head.clear();
  }
  head.resize(kHelpColumn, ' ');
  while (true) {
    const size_t end = help.find('\n');
    out += head + std::string(help.substr(0, end)) + "\n";
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
    head.assign(kHelpColumn, ' ');
  }
}

}  // namespace

OptionsRead ReadOptions(std::string_view program, const std::vector<Option>& table,
                        const OptionsRequest& request) {
  // Held until the file has been applied, since a callback that overwrites keeps the last value it
  // gets. So --config may stand anywhere among the options.
  std::vector<std::pair<std::string, std::optional<std::string>>> given;
  const std::vector<std::string>& args = request.arguments;
  std::optional<std::string> configFile;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Nothing has been applied yet, so asking for help changes no setting, even after other
    // options.
    if (arg == "--help" || arg == "-h") return HelpRequested{};
    if (!arg.starts_with("--")) {
      return OptionsError{"unexpected argument " + args[i] + "\n" + UsageText(program, table)};
    }
    std::string name(arg.substr(2));
    std::optional<std::string> value;
    // In this form the name is not looked up here; an unknown one is refused later by Apply.
    // "--listen=a=b" gives the value "a=b".
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    } else if (const Option* option = Find(table, name); !option && name != "config") {
      // Without an option the name can only be config here, which needs a value as well. The next
      // argument is taken as it stands, even one that starts with dashes: "--data --help" names a
      // folder "--help".
      return OptionsError{"unknown option --" + name + " (--help lists them)"};
    } else if (!option || !option->valueName.empty()) {
      if (i + 1 >= args.size()) return OptionsError{"--" + name + " needs a value"};
      value = args[++i];
    }
    if (name == "config") {
      // Of several --config options the last one counts.
      configFile = value;
    } else {
      given.emplace_back(std::move(name), std::move(value));
    }
  }
  if (configFile) {
    // A request without a reader is treated like a file that cannot be read.
    std::optional<std::string> contents =
        request.readFile ? request.readFile(*configFile) : std::nullopt;
    if (!contents) return OptionsError{"cannot read the config file " + *configFile};
    if (std::string error = ApplyFile(table, *configFile, *contents); !error.empty()) {
      return OptionsError{error};
    }
  }
  for (const auto& [name, value] : given) {
    // Keeps a bare switch (nullopt) apart from an empty value: "--verbose" turns it on,
    // "--verbose=" is an error.
    std::optional<std::string_view> view;
    if (value) view = *value;
    if (std::string error = Apply(table, name, view); !error.empty()) return OptionsError{error};
  }
  return std::monostate{};
}

std::string UsageText(std::string_view program, const std::vector<Option>& table) {
  std::string out = "usage: " + std::string(program) + " [options]\n";
  for (const Option& option : table) {
    AddHelp(out, "--" + option.name + (option.valueName.empty() ? "" : " " + option.valueName),
            option.help + "\n" + option.chinese);
  }
  AddHelp(out, "--config FILE",
          "read these options from FILE, one \"name = value\" a line\n"
          "从文件读取这些选项，每行一个“名称 = 值”");
  AddHelp(out, "--help", "show this text\n显示本说明");
  return out;
}

// The callback holds a reference to folder, so that variable must outlive the table.
Option DataFolderOption(std::string& folder) {
  return {
      "data", "DIR",
      "the data folder (default " + std::string(kDefaultDataFolder) + " under the current folder)",
      "数据文件夹（默认为当前文件夹下的 " + std::string(kDefaultDataFolder) + "）",
      [&folder](std::string_view value) -> std::string {
        if (value.empty()) return "--data needs a folder";
        folder = std::string(value);
        return {};
      }};
}

Option VerboseOption(bool& verbose) {
  return {"verbose", "", "log every message and reply", "在日志中记下每条消息和回复",
          [&verbose](std::string_view value) {
            // Apply passes a switch only "true" or "false", so one comparison is enough.
            verbose = value == "true";
            return std::string();
          }};
}

}  // namespace yx::service
