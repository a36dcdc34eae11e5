// Reads the lines a person types at the terminal, with a prompt. Built with libedit when it is
// there (line editing, and a history kept across runs in a file of the host's folder), or
// with plain reading otherwise; CMake picks the implementation.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace yx::local_host {

class LineReader {
 public:
  explicit LineReader(std::string historyFile);
  ~LineReader();  // saves the history
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line break; nullopt at the end of the input.
  std::optional<std::string> Read(const std::string& prompt);

 private:
  std::string historyFile_;
};

}  // namespace yx::local_host
