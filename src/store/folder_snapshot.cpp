// A backup's picture of the folder: files are read from disk after the lock is gone. A command
// that writes a file meanwhile first hands over what it overwrites: a file written whole its
// bytes, a file written in place only the old bytes of the ranges it writes (a few dozen bytes
// for most commands, where a copy of a large file would cost its size). A file read while a
// command writes it is safe: the command hands its bytes over before it writes, and Take looks
// for them only after its read, so every byte a write may have changed under the read is put
// back, the earliest write's last.
//
// Another process on the folder hands nothing over, but each of its commands appends its record
// (which holds the bytes its in-place writes overwrite) before it touches a file. So Take, after
// its read, lets the store look at the journal under the lock, as a command would: every record
// that can have written into the read is then applied, its overwritten bytes handed over here,
// and undone with this process's own. What cannot be undone so (a file of the other's written
// whole that this process does not hold, records emptied from the journal before this process
// saw them) makes the file lost: the snapshot says so rather than give a later state.
#include <algorithm>

#include "platform/platform.h"
#include "store/store.h"

namespace yx {

FolderSnapshot::FolderSnapshot(std::string folder, const std::vector<std::string>& files,
                               std::function<bool(const std::string& file)> catchUp)
    : folder_(std::move(folder)), catchUp_(std::move(catchUp)) {
  for (const std::string& file : files) files_.emplace(file, Entry{});
}

std::optional<std::string> FolderSnapshot::Take(const std::string& file) {
  std::optional<std::string> bytes = platform::ReadWholeFile(folder_ + file);
  if (catchUp_ && !catchUp_(file)) bytes.reset();
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = files_.find(file);
  if (found == files_.end()) return bytes;
  Entry& entry = found->second;
  if (entry.state == State::kLost) {
    overtaken_ = true;
    bytes.reset();
  }
  if (entry.state == State::kKept) bytes = std::move(entry.kept);
  if (entry.state == State::kUndo && bytes) bytes = Undone(std::move(*bytes), entry);
  entry = Entry{};
  entry.state = State::kTaken;
  return bytes;
}

std::string FolderSnapshot::Undone(std::string bytes, const Entry& entry) {
  for (auto undo = entry.undo.rbegin(); undo != entry.undo.rend(); ++undo) {
    const size_t offset = static_cast<size_t>(undo->offset);
    if (bytes.size() < offset + undo->bytes.size()) bytes.resize(offset + undo->bytes.size());
    bytes.replace(offset, undo->bytes.size(), undo->bytes);
  }
  if (entry.size) bytes.resize(static_cast<size_t>(*entry.size));
  return bytes;
}

void FolderSnapshot::Keep(const std::string& file, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = files_.find(file);
  if (found == files_.end()) return;
  Entry& entry = found->second;
  if (entry.state == State::kOnDisk) Kept(entry, bytes);
  if (entry.state == State::kUndo) Kept(entry, Undone(bytes, entry));
}

void FolderSnapshot::KeepRanges(const std::string& file, const std::string& bytes,
                                const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
  std::lock_guard<std::mutex> guard(mutex_);
  Entry* entry = Undoing(file);
  if (entry == nullptr) return;
  // Writes before whose size was not known (another's, without a tail) kept the size.
  if (!entry->size) entry->size = bytes.size();
  for (const auto& [offset, length] : ranges) {
    const size_t start = std::min(static_cast<size_t>(offset), bytes.size());
    AddUndo(*entry, Undo{start, bytes.substr(start, static_cast<size_t>(length))});
  }
  // Never more than the whole file would hold.
  if (entry->undoBytes > bytes.size()) Kept(*entry, Undone(bytes, *entry));
}

void FolderSnapshot::KeepOverwritten(const std::string& file, const std::vector<Undo>& overwritten,
                                     std::optional<uint64_t> sizeBefore) {
  std::lock_guard<std::mutex> guard(mutex_);
  Entry* entry = Undoing(file);
  if (entry == nullptr) return;
  if (!entry->size) entry->size = sizeBefore;
  for (const Undo& undo : overwritten) AddUndo(*entry, undo);
}

FolderSnapshot::Entry* FolderSnapshot::Undoing(const std::string& file) {
  auto found = files_.find(file);
  if (found == files_.end()) return nullptr;
  Entry& entry = found->second;
  if (entry.state == State::kOnDisk) entry.state = State::kUndo;
  return entry.state == State::kUndo ? &entry : nullptr;
}

void FolderSnapshot::AddUndo(Entry& entry, Undo undo) {
  entry.undoBytes += undo.bytes.size() + sizeof(Undo);
  entry.undo.push_back(std::move(undo));
}

void FolderSnapshot::Lose(const std::string& file) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = files_.find(file);
  if (found != files_.end()) Lost(found->second);
}

void FolderSnapshot::LoseAll() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& [file, entry] : files_) Lost(entry);
}

bool FolderSnapshot::Overtaken() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return overtaken_;
}

void FolderSnapshot::Lost(Entry& entry) {
  // Bytes kept whole are the moment's whatever happens to the file later.
  if (entry.state != State::kOnDisk && entry.state != State::kUndo) return;
  entry = Entry{};
  entry.state = State::kLost;
}

void FolderSnapshot::Kept(Entry& entry, std::string bytes) {
  entry = Entry{};
  entry.state = State::kKept;
  entry.kept = std::move(bytes);
}

}  // namespace yx
