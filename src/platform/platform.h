// The only interface to the operating system. Everything above this layer is portable and
// sees paths as UTF-8 text with "/" as the separator; the Win32 implementation converts to
// wide-character paths, so the plug-in works whatever the machine's ANSI code page is.
//
// All functions are safe to call from any thread. None throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yx::platform {

// Whole contents of a file, or nullopt when it cannot be opened or read. The string has room
// for a `growth`th more bytes (none for 0), for a holder that appends to it: growing a large
// string later copies it and leaves its old block behind.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t growth = 0);

// Writes `bytes` to a temporary file in the same folder as `path` and flushes it to disk.
// On success returns the temporary's path; the caller then calls CommitReplace or
// DiscardTemporary. Splitting the two steps lets the store write every changed file before
// renaming any of them.
std::optional<std::string> WriteTemporary(const std::string& path, std::string_view bytes);
// Renames the temporary over `path` in one step (readers see the old or the new file, never a
// torn one). False when the rename failed; the temporary is then removed.
bool CommitReplace(const std::string& temporary, const std::string& path);
// CommitReplace that leaves the temporary in place when the rename fails, for a caller whose
// journal names it as the file's new bytes.
bool MoveTemporaryOver(const std::string& temporary, const std::string& path);
void DiscardTemporary(const std::string& temporary);
// What a temporary's name adds to its file's path; it never ends in ".ini", so folder listings
// that pick game files by their extension never see a half-written one.
inline constexpr std::string_view kTemporaryInfix = ".yxtmp.";
// Removes the temporaries of `path` that a process stopped between writing and renaming them
// left behind.
void DiscardStrayTemporaries(const std::string& path);
// WriteTemporary + CommitReplace.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);

// In-place writes, for changes that keep a file's line layout and the redo of a journal.
// Other readers may keep the file open meanwhile. None of them syncs unless it says so.
struct FilePatch {
  uint64_t offset = 0;
  std::string_view bytes;
};
// Writes each patch at its offset of the existing file (an offset at its end appends), then
// cuts the file to `cutTo` bytes when given. False when the file cannot be opened for writing
// (missing, or held open by another program that shares no writing) or a write fails.
bool PatchFile(const std::string& path, const std::vector<FilePatch>& patches,
               std::optional<uint64_t> cutTo);
// Forces the file's data to disk (fdatasync / FlushFileBuffers).
bool SyncFile(const std::string& path);
// Appends `bytes` to the file, creating it when missing, and forces them to disk before it
// returns.
bool AppendDurably(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);  // a directory
// Creates the directory and every missing parent, each new one made durable in its parent;
// true when it exists afterwards.
bool CreateDirectories(const std::string& path);
// Makes new names in the folder holding `path` durable (POSIX: a sync of the folder; NTFS
// commits names through its own journal). Best effort: not every file system syncs folders.
void SyncFolderOf(const std::string& path);

// Names in a directory (not "." or ".."), or nullopt when it cannot be listed.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path);

// Identity and change stamp of a file, for caches that must notice edits made by hand.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  uint64_t identity = 0;  // inode; on Windows the creation time, new for a file put in place
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StatFile(const std::string& path);

// Removes a file, or a folder with everything in it. Links (symbolic links, junctions) are
// removed themselves, never followed. True when nothing is left at the path (a missing path
// included); on failure whatever could be removed is gone.
bool RemoveTree(const std::string& path);
// Renames a file or folder within one volume in one step. Fails, changing nothing, when
// `to` exists.
bool RenamePath(const std::string& from, const std::string& to);

// A hold on a lock file, which other processes and other holds in this process can test without
// waiting: shared holds go together, an exclusive one goes with none. POSIX: flock on the
// open file; Win32: LockFileEx on the file's first byte.
// The file is created when missing and stays behind when released: removing it would let a
// second holder lock a new file while the first still holds the old one.
class FileLock {
 public:
  enum class Outcome { kHeld, kHeldElsewhere, kFailed };
  enum class Mode { kShared, kExclusive };
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = other.handle_;
      other.handle_ = kNone;
    }
    return *this;
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Releases a hold of this object, then tries once to take `path`.
  Outcome Acquire(const std::string& path, Mode mode = Mode::kExclusive);
  void Release();
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;  // no file descriptor, INVALID_HANDLE_VALUE
  intptr_t handle_ = kNone;
};

// A file that several processes share, opened for a while and held under a lock that works
// across processes (POSIX: flock on the open file; Win32: LockFileEx on a byte far beyond any
// data, so that reads and writes are never blocked by it). The store opens its journal this
// way around each command. The lock ends with the handle, and with the process when it dies.
class SharedFile {
 public:
  SharedFile() = default;
  ~SharedFile() { Close(); }
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  // Opens the file, creating it (durably, in its folder) when missing, and waits until this
  // handle holds the lock. False when the file cannot be opened or locked.
  bool OpenLocked(const std::string& path);
  void Close();  // releases the lock
  bool open() const { return handle_ != kNone; }

  std::optional<uint64_t> Size() const;
  // `size` bytes from `offset` (fewer at the file's end); nullopt when reading fails.
  std::optional<std::string> Read(uint64_t offset, uint64_t size) const;
  bool WriteAt(uint64_t offset, std::string_view bytes);
  bool Truncate(uint64_t size);
  bool Sync();  // forces data and size to disk

 private:
  static constexpr intptr_t kNone = -1;  // no file descriptor, INVALID_HANDLE_VALUE
  intptr_t handle_ = kNone;
};

// The program's command-line arguments after its own name, as UTF-8. On Win32 they come from
// the wide command line, so folder names outside the ANSI code page arrive whole.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Writes UTF-8 text to standard output or standard error. A Win32 console is given the text
// as UTF-16, so it shows Chinese whatever its code page; a redirected stream gets UTF-8.
enum class OutputStream { kOut, kError };
void WriteText(OutputStream stream, std::string_view utf8);
// A path as the system's own programs print it, for messages to people: every "/" becomes "\"
// on Windows; unchanged elsewhere.
std::string PathForPeople(std::string_view path);

// Folder of the loaded plug-in file (this module), ending in "/". Empty when unknown.
std::string ModuleDirectory();

// Local wall-clock date and time.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};
LocalDateTime LocalNow();

// GBK (code page 936) <-> UTF-8. Characters that GBK cannot hold become "?"; invalid input
// bytes become "?" as well, so the result is always valid in the target encoding.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// Memory the process holds now (resident set / working set), for the benchmarks; 0 when the
// system does not say.
uint64_t ResidentBytes();

// A service keeps a descriptor per connection: raises the soft limit on open descriptors to
// the hard one, so that an operator's LimitNOFILE or ulimit -Hn is what counts. Returns the
// limit in force (0 where the system has none of this kind, as on Windows).
uint64_t RaiseDescriptorLimit();

// The system's text for one of its error numbers (errno; a Win32 or Winsock error), as UTF-8:
// on Windows taken in UTF-16, so a Chinese system's texts are not written in its ANSI code
// page.
std::string SystemErrorText(int code);

// Text in the system's ANSI code page as UTF-8, for files saved by Notepad in it; nullopt when
// the bytes are not valid in it, and always where the system has no such code page (POSIX).
std::optional<std::string> AnsiToUtf8(std::string_view ansi);

// Names the calling thread for debuggers; best effort.
void NameThisThread(const char* name);

// A console program asked to stop by its console: on Windows Ctrl+C, Ctrl+Break, closing the
// console window, logging off or shutting down. `stop` is called on a thread of the system's and
// should only ask the program to stop. Where Windows ends the process as soon as the handler
// returns (the last three), the handler then waits until the program says it has finished with
// ConsoleStopFinished (Windows allows a closed window a few seconds regardless). An empty `stop`
// removes the handler's work. On POSIX systems these requests are signals (SIGINT, SIGTERM),
// which the program handles itself, and both functions do nothing.
void OnConsoleStop(std::function<void()> stop);
void ConsoleStopFinished();

}  // namespace yx::platform
