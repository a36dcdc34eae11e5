// Writes through a file descriptor that every POSIX file operation here shares.
#pragma once

#include <string>
#include <string_view>

namespace yx::platform::posix {

// Writes all of `bytes` at the descriptor's position, riding out interrupted calls.
bool WriteAll(int fd, std::string_view bytes);

// Makes a new name or a rename in the folder holding `path` durable; best effort, since not
// every file system supports syncing a folder.
void SyncParentFolder(const std::string& path);

}  // namespace yx::platform::posix
