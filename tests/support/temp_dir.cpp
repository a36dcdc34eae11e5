/*
 * Gives tests throwaway folders on the real file system and byte-exact file access inside them.
 * The constructor keeps the folder as UTF-8 text ending in "/", and the methods append a relative
 * name to that text through PathOf, turning it into a filesystem path just before a library call.
 * Binary streams carry the contents, so "\r\n" and GBK bytes reach the disk unaltered. A failed
 * write or a missing fixture throws, while an unreadable file or a refused link comes back as
 * nullopt or false.
 */
#include "support/temp_dir.h"

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace yx::test {

std::filesystem::path Utf8Path(std::string_view utf8) {
  // The char8_t string makes the library decode UTF-8; plain chars would be read in the ANSI code
  // page on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

std::string Utf8Text(const std::filesystem::path& path) {
  std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Unique within the process by the counter and across processes (tests run in parallel) by
// the random part.
std::string FreshName() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return "yx-test-" + std::to_string(device()) + "-" + std::to_string(ticks & 0xFFFFFF) + "-" +
         std::to_string(counter++);
}

// tests/data, found from this file's own place in the source tree.
std::filesystem::path FixtureFolder() {
  // Two parents up from tests/support/temp_dir.cpp is tests. The source tree must still be there
  // when the tests run.
  return Utf8Path(__FILE__).parent_path().parent_path() / "data";
}

}  // namespace

std::string FixtureBytes(std::string_view fixture) {
  std::filesystem::path path = FixtureFolder() / Utf8Path(fixture);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + Utf8Text(path));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / FreshName();
    std::error_code error;
    // Returns false without an error when the name is taken, so a folder that already exists is
    // not adopted; the loop tries another name. A temporary folder that cannot be written to ends
    // in the throw after 100 attempts.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = Utf8Text(candidate) + "/";
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code error;
  // The error_code overload reports a failed removal, such as a file still open on Windows,
  // without throwing out of the destructor.
  std::filesystem::remove_all(Utf8Path(path_), error);
}

std::string TempDir::PathOf(std::string_view relative) const {
  return path_ + std::string(relative);
}

void TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path target = Utf8Path(PathOf(relative));
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + PathOf(relative));
}

std::optional<std::string> TempDir::ReadFile(std::string_view relative) const {
  std::ifstream in(Utf8Path(PathOf(relative)), std::ios::binary);
  // An empty file still gives an empty string, so tests can tell it from nullopt.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(std::string_view relative) const {
  std::error_code error;
  return std::filesystem::exists(Utf8Path(PathOf(relative)), error);
}

void TempDir::MakeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(Utf8Path(PathOf(relative)));
}

void TempDir::CopyFixture(std::string_view fixture, std::string_view relative) const {
  WriteFile(relative, FixtureBytes(fixture));
}

std::map<std::string, std::string> TempDir::Files() const {
  std::map<std::string, std::string> files;
  const std::filesystem::path root = Utf8Path(path_);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Folders are skipped, so an empty folder does not show when two snapshots are compared.
    if (!entry.is_regular_file()) continue;
    const std::string name = Utf8Text(std::filesystem::relative(entry.path(), root));
    files[name] = ReadFile(name).value_or("");
  }
  return files;
}

// File by file: MinGW's filesystem::copy refuses a destination folder that exists.
void TempDir::CopyInto(const TempDir& other) const {
  const std::filesystem::path from = Utf8Path(path_);
  const std::filesystem::path to = Utf8Path(other.path_);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    // The iterator gives a folder before its contents, so the target's parent exists when
    // copy_file needs it. Files found just in `other` stay.
    const std::filesystem::path target = to / std::filesystem::relative(entry.path(), from);
    if (entry.is_directory()) {
      std::filesystem::create_directories(target);
    } else {
      std::filesystem::copy_file(entry.path(), target,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

bool TempDir::MakeLink(std::string_view link, const std::string& target, bool toFolder) const {
  const std::filesystem::path at = Utf8Path(PathOf(link));
  bool made = false;
#ifdef _WIN32
  // Windows fixes at creation whether a link is to a folder or a file, hence toFolder.
  const DWORD flags =
      (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  made = ::CreateSymbolicLinkW(at.c_str(), Utf8Path(target).c_str(), flags) != 0;
#else
  std::error_code failed;
  if (toFolder) {
    std::filesystem::create_directory_symlink(Utf8Path(target), at, failed);
  } else {
    std::filesystem::create_symlink(Utf8Path(target), at, failed);
  }
  made = !failed;
#endif
  // Wine makes a link that its own listing does not mark as a reparse point, as Windows does:
  // such a link tests nothing here, and is taken away again.
  if (made && !platform::IsLink(PathOf(link)).value_or(false)) {
    std::error_code ignored;
    // Removes the link itself, not what it points to.
    std::filesystem::remove(at, ignored);
    return false;
  }
  return made;
}

}  // namespace yx::test
