/*
 * Writes the manifest of a backup copy as text, reads it back and holds a copy against it.
 * ManifestText and ParseManifest mirror each other, so a change to the line format has to be made
 * in both. Parsing is all or nothing: one bad line rejects the whole text. CompareWithManifest
 * instead goes on after a difference and collects them all.
 */
#include "backup/backup_manifest.h"

#include <cstdio>
#include <set>

#include "platform/platform.h"
#include "platform/sha256.h"
#include "store/value_rules.h"

namespace yx {
namespace {

// These texts are both written and matched exactly, so changing one makes manifests already on
// disk unreadable.
constexpr std::string_view kHeader = "云岫问道录备份清单";
constexpr std::string_view kFolderKey = "文件夹=";
constexpr std::string_view kTimeKey = "备份时间=";
constexpr std::string_view kCountKey = "文件数=";

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Empty text passes, unlike in IsDigits; the caller hands over exactly 64 characters.
bool IsLowerHex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The lines of a text with CR LF or LF ends; a last line without an end counts too.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\r\nb" and "a\r\nb\r\n" both give two
  // lines, as a final line end opens no new one.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::string_view> After(std::string_view line, std::string_view key) {
  if (line.substr(0, key.size()) != key) return std::nullopt;
  return line.substr(key.size());
}

// "<hex> <size> <path>"; the path runs to the end of the line and may hold blanks.
std::optional<CopiedFile> ParseFileLine(std::string_view line) {
  // 64 + 3 is the digest, a blank, one digit and another blank. The length is tested first, so
  // that line[64] and the searches from 65 stay inside the line.
  if (line.size() < 64 + 3 || line[64] != ' ' || !IsLowerHex(line.substr(0, 64))) {
    return std::nullopt;
  }
  size_t sizeEnd = line.find(' ', 65);
  // An empty path is refused here.
  if (sizeEnd == std::string_view::npos || sizeEnd + 1 == line.size()) return std::nullopt;
  std::string_view size = line.substr(65, sizeEnd - 65);
  // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen, so the
  // parse below cannot overflow.
  if (!IsDigits(size) || size.size() > 18) return std::nullopt;
  return CopiedFile{std::string(line.substr(sizeEnd + 1)), static_cast<uint64_t>(ParseInt64(size)),
                    std::string(line.substr(0, 64))};
}

}  // namespace

// Zero padding gives the parts a fixed width, so for four-digit years these texts sort as the
// times do.
std::string CopyTimeText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string ManifestText(const BackupManifest& manifest) {
  std::string text = std::string(kHeader) + "\r\n";
  text += std::string(kFolderKey) + manifest.folderName + "\r\n";
  text += std::string(kTimeKey) + manifest.copiedAt + "\r\n";
  text += std::string(kCountKey) + std::to_string(manifest.files.size()) + "\r\n";
  for (const CopiedFile& file : manifest.files) {
    text += file.sha256 + " " + std::to_string(file.size) + " " + file.path + "\r\n";
  }
  return text;
}

std::optional<BackupManifest> ParseManifest(std::string_view text) {
  std::vector<std::string_view> lines = LinesOf(text);
  // Four heading lines come before the files; the indexes below rely on this test.
  if (lines.size() < 4 || lines[0] != kHeader) return std::nullopt;
  auto folder = After(lines[1], kFolderKey);
  auto time = After(lines[2], kTimeKey);
  auto count = After(lines[3], kCountKey);
  // A count of 2 needs exactly six lines. A text cut off after a whole line therefore fails here,
  // and so does one with an extra blank line at its end. The time is kept as text without a check
  // of its form.
  if (!folder || folder->empty() || !time || !count || !IsDigits(*count) ||
      ParseInt64(*count) != static_cast<int64_t>(lines.size() - 4)) {
    return std::nullopt;
  }
  BackupManifest manifest{std::string(*folder), std::string(*time), {}};
  for (size_t i = 4; i < lines.size(); ++i) {
    std::optional<CopiedFile> file = ParseFileLine(lines[i]);
    if (!file) return std::nullopt;
    manifest.files.push_back(std::move(*file));
  }
  return manifest;
}

bool WriteManifest(const std::string& hourFolder, const BackupManifest& manifest) {
  // Paths are written without escaping, so a line break in one would split its entry in two and
  // the result would no longer parse. All paths are tested before the file is touched.
  for (const CopiedFile& file : manifest.files) {
    if (file.path.find_first_of("\r\n") != std::string::npos) return false;
  }
  return platform::ReplaceWholeFile(NormalPath(hourFolder) + "/" + std::string(kManifestFile),
                                    ManifestText(manifest));
}

std::optional<BackupManifest> ReadManifest(const std::string& hourFolder) {
  std::optional<std::string> text =
      platform::ReadWholeFile(NormalPath(hourFolder) + "/" + std::string(kManifestFile));
  if (!text) return std::nullopt;
  return ParseManifest(*text);
}

std::vector<std::string> CompareWithManifest(const BackupManifest& manifest,
                                             const std::string& copy) {
  std::string folder = NormalPath(copy);
  const std::vector<std::string> listed = FilesUnder(folder);
  // Starts as everything found in the copy. Each listed file is struck off below, so what remains
  // at the end is what the manifest does not name.
  std::set<std::string> present(listed.begin(), listed.end());
  std::vector<std::string> problems;
  for (const CopiedFile& file : manifest.files) {
    // A path listed twice is reported missing the second time, as the first entry has already
    // struck it off.
    if (present.erase(file.path) == 0) {
      problems.push_back("缺少文件：" + file.path);
      continue;
    }
    // The size first, from the file system: a file far larger than its manifest says is never
    // read whole.
    const std::optional<platform::FileStamp> stamp = platform::StatFile(folder + "/" + file.path);
    if (stamp && stamp->size != file.size) {
      problems.push_back("大小不符：" + file.path + "（清单 " + std::to_string(file.size) +
                         " 字节，现在 " + std::to_string(stamp->size) + " 字节）");
      continue;
    }
    // Reached when the sizes agree or StatFile gave nothing. The length is compared again on the
    // bytes read, because the file may have changed in between, and the hash is computed only once
    // it fits.
    std::optional<std::string> bytes = platform::ReadWholeFile(folder + "/" + file.path);
    if (!bytes) {
      problems.push_back("无法读取：" + file.path);
    } else if (bytes->size() != file.size) {
      problems.push_back("大小不符：" + file.path + "（清单 " + std::to_string(file.size) +
                         " 字节，现在 " + std::to_string(bytes->size()) + " 字节）");
    } else if (Sha256Hex(*bytes) != file.sha256) {
      problems.push_back("内容不符：" + file.path);
    }
  }
  // The set is ordered, so extra files come out sorted by path, after the findings on listed
  // files, which keep the manifest's order.
  for (const std::string& extra : present) problems.push_back("清单里没有的文件：" + extra);
  return problems;
}

}  // namespace yx
