// Writes through a file descriptor that every POSIX file operation here shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yx::platform::posix {

// Writes all of `bytes` at the descriptor's position, riding out interrupted calls.
bool WriteAll(int fd, std::string_view bytes);
// Writes all of `bytes` at `offset`, leaving the descriptor's position alone.
bool WriteAllAt(int fd, std::string_view bytes, uint64_t offset);

// Makes a new name or a rename in the folder holding `path` durable; best effort, since not
// every file system supports syncing a folder.
void SyncParentFolder(const std::string& path);

}  // namespace yx::platform::posix
