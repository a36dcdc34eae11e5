// LineReader through libedit's readline interface: arrow keys, editing within the line, and
// the history of earlier runs.
#include <editline/readline.h>

#include <clocale>
#include <cstdlib>

#include "line_reader.h"

namespace yx::local_host {

LineReader::LineReader(std::string historyFile) : historyFile_(std::move(historyFile)) {
  // libedit edits multibyte characters only in a locale that names their encoding.
  std::setlocale(LC_CTYPE, "");
  using_history();
  read_history(historyFile_.c_str());
}

LineReader::~LineReader() { write_history(historyFile_.c_str()); }

std::optional<std::string> LineReader::Read(const std::string& prompt) {
  char* line = readline(prompt.c_str());
  if (line == nullptr) return std::nullopt;
  std::string text(line);
  std::free(line);
  if (!text.empty()) add_history(text.c_str());
  return text;
}

}  // namespace yx::local_host
