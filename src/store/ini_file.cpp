#include "store/ini_file.h"

#include "store/gbk_bytes.h"

namespace yx {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view FirstNonBlank(std::string_view line) {
  size_t pos = 0;
  while (pos < line.size() && gbk::IsBlank(line[pos])) ++pos;
  return line.substr(pos);
}

bool IsHeader(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  return !rest.empty() && rest.front() == '[';
}

// The trimmed name of a header line.
std::string_view HeaderName(std::string_view line) {
  std::string_view rest = FirstNonBlank(line).substr(1);
  size_t close = gbk::FindChar(rest, ']');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  return gbk::TrimBlanks(rest);
}

std::string_view Unquoted(std::string_view value) {
  // Quotes and blanks are below 0x40, so the last byte can never be a trail byte.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::string_view> IniFile::KeyOf(std::string_view line) {
  std::string_view rest = FirstNonBlank(line);
  if (rest.empty() || rest.front() == '[' || rest.front() == ';') return std::nullopt;
  size_t equals = gbk::FindChar(line, '=');
  if (equals == std::string_view::npos) return std::nullopt;
  return gbk::TrimBlanks(line.substr(0, equals));
}

std::string_view IniFile::ValueOf(std::string_view line) {
  size_t equals = gbk::FindChar(line, '=');
  return Unquoted(gbk::TrimBlanks(line.substr(equals + 1)));
}

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile file;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t stop = bytes.find_first_of(kCrLf, pos);
    Line line;
    if (stop == std::string_view::npos) {
      line.text = std::string(bytes.substr(pos));
      line.end = LineEnd::kNone;
      pos = bytes.size();
    } else {
      line.text = std::string(bytes.substr(pos, stop - pos));
      if (bytes[stop] == '\n') {
        line.end = LineEnd::kLf;
        pos = stop + 1;
      } else if (stop + 1 < bytes.size() && bytes[stop + 1] == '\n') {
        line.end = LineEnd::kCrLf;
        pos = stop + 2;
      } else {
        line.end = LineEnd::kCr;
        pos = stop + 1;
      }
    }
    if (IsHeader(line.text)) {
      file.sectionIndex_.emplace(gbk::FoldCase(HeaderName(line.text)), file.sections_.size());
      file.sections_.emplace_back();
    }
    (file.sections_.empty() ? file.preamble_ : file.sections_.back().lines)
        .push_back(std::move(line));
  }
  return file;
}

std::string IniFile::Serialize() const {
  std::string out;
  auto append = [&out](const Line& line) {
    out += line.text;
    switch (line.end) {
      case LineEnd::kNone:
        break;
      case LineEnd::kCrLf:
        out += kCrLf;
        break;
      case LineEnd::kCr:
        out += '\r';
        break;
      case LineEnd::kLf:
        out += '\n';
        break;
    }
  };
  for (const Line& line : preamble_) append(line);
  for (const Section& section : sections_) {
    for (const Line& line : section.lines) append(line);
  }
  return out;
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  auto found = sectionIndex_.find(gbk::FoldCase(section));
  if (found == sectionIndex_.end()) return std::nullopt;
  return found->second;
}

std::optional<size_t> IniFile::FindKey(const Section& section, std::string_view key) {
  if (!section.keysIndexed) {
    section.keys.clear();
    for (size_t i = 1; i < section.lines.size(); ++i) {
      if (auto name = KeyOf(section.lines[i].text)) section.keys.emplace(gbk::FoldCase(*name), i);
    }
    section.keysIndexed = true;
  }
  auto found = section.keys.find(gbk::FoldCase(key));
  if (found == section.keys.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  auto s = FindSection(section);
  if (!s) return std::nullopt;
  auto k = FindKey(sections_[*s], key);
  if (!k) return std::nullopt;
  return ValueOf(sections_[*s].lines[*k].text);
}

void IniFile::ForEachKey(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  auto s = FindSection(section);
  if (!s) return;
  const Section& target = sections_[*s];
  for (size_t i = 1; i < target.lines.size(); ++i) {
    auto name = KeyOf(target.lines[i].text);
    if (!name) continue;
    auto first = FindKey(target, *name);
    if (first && *first == i) visit(*name, ValueOf(target.lines[i].text));
  }
}

void IniFile::ForEachSection(
    std::string_view key,
    const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
        visit) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    std::string_view name = HeaderName(sections_[i].lines[0].text);
    if (FindSection(name) != i) continue;
    auto k = FindKey(sections_[i], key);
    visit(name,
          k ? std::optional<std::string_view>(ValueOf(sections_[i].lines[*k].text)) : std::nullopt);
  }
}

IniFile::Line* IniFile::LastLine() {
  if (!sections_.empty()) return &sections_.back().lines.back();
  if (!preamble_.empty()) return &preamble_.back();
  return nullptr;
}

// Only the file's last line can lack a line break; give it one before anything follows it.
void IniFile::EndLastLine() {
  Line* last = LastLine();
  if (last != nullptr && last->end == LineEnd::kNone) last->end = LineEnd::kCrLf;
}

void IniFile::AppendSection(std::string_view section) {
  EndLastLine();
  sectionIndex_.emplace(gbk::FoldCase(section), sections_.size());
  Section added;
  added.lines.push_back(Line{"[" + std::string(section) + "]", LineEnd::kCrLf});
  sections_.push_back(std::move(added));
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  auto s = FindSection(section);
  if (!s) {
    AppendSection(section);
    s = sections_.size() - 1;
  }
  Section& target = sections_[*s];
  if (auto k = FindKey(target, key)) {
    Line& line = target.lines[*k];
    std::string text = line.text.substr(0, gbk::FindChar(line.text, '=') + 1);
    text += value;
    if (text == line.text && line.end != LineEnd::kNone) return false;
    line.text = std::move(text);
    if (line.end == LineEnd::kNone) line.end = LineEnd::kCrLf;
    return true;
  }
  size_t after = 0;  // the header, when the section holds no key line yet
  for (size_t i = target.lines.size() - 1; i > 0; --i) {
    if (KeyOf(target.lines[i].text)) {
      after = i;
      break;
    }
  }
  if (target.lines[after].end == LineEnd::kNone) target.lines[after].end = LineEnd::kCrLf;
  std::string text(key);
  text += '=';
  text += value;
  const size_t at = after + 1;
  target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{std::move(text), LineEnd::kCrLf});
  // Extend the index (FindKey built it above) rather than rebuild it for every new key, so a
  // command adding many keys to one section stays linear. No key line follows the new one,
  // so no indexed position moves.
  target.keys.emplace(gbk::FoldCase(key), at);
  return true;
}

bool IniFile::Delete(std::string_view section, std::string_view key) {
  auto s = FindSection(section);
  if (!s) {
    AppendSection(section);
    return true;
  }
  Section& target = sections_[*s];
  auto k = FindKey(target, key);
  if (!k) return false;
  target.lines.erase(target.lines.begin() + static_cast<std::ptrdiff_t>(*k));
  target.keysIndexed = false;
  return true;
}

}  // namespace yx
