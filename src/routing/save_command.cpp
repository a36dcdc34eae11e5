/*
 * Commits the store; on failure the outbox is emptied before the log line is queued.
 */
#include "routing/save_command.h"

#include <string>

namespace yx {

bool SaveCommand(Store& store, Outbox& outbox) {
  const CommitResult result = store.Commit();
  if (result.ok) return true;
  outbox.Clear();
  outbox.Log("云岫问道录：数据保存失败，无法写入 " + store.PathOf(result.failedFile));
  return false;
}

}  // namespace yx
