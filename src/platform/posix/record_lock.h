// Record locks on one byte of a file, as the Win32 build takes them with LockFileEx: under
// Wine those become POSIX record locks on the same bytes, so a native program and the DLL
// under Wine on one folder exclude each other. Open-file-description locks where the kernel
// has them: like LockFileEx they belong to the open file, so two opens in one process test
// each other, and closing another descriptor of the file drops none. Elsewhere the classic
// process-wide record locks, which still meet every other process's.
#pragma once

#include <cstdint>

namespace yx::platform::posix {

enum class LockKind { kShared, kExclusive };
// Locks one byte at `offset`; waits when `wait`, else fails at once while another holds it.
// False with errno set (EAGAIN or EACCES: held elsewhere).
bool LockByte(int fd, uint64_t offset, LockKind kind, bool wait);

}  // namespace yx::platform::posix
