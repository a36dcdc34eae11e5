// LineReader without libedit: the prompt, then a plain line from standard input (no editing,
// no history).
#include <iostream>

#include "line_reader.h"

namespace yx::local_host {

LineReader::LineReader(std::string historyFile) : historyFile_(std::move(historyFile)) {}

LineReader::~LineReader() = default;

std::optional<std::string> LineReader::Read(const std::string& prompt) {
  std::cout << prompt << std::flush;
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return line;
}

}  // namespace yx::local_host
