// Saving a command's writes before its replies go out, so that a player is never told of a
// change the files do not hold.
#pragma once

#include <string_view>

#include "routing/outbox.h"
#include "store/store.h"

namespace yx {

// What the player gets instead of the command's replies when they could not be saved.
inline constexpr std::string_view kSaveFailedText =
    "────────────\r\n"
    "┃数据保存失败，请稍后再试\r\n"
    "────────────";

// Commits the store's writes. When that fails, drops everything the command queued, queues one
// host log line naming the file that could not be written, and returns false; the caller then
// sends kSaveFailedText where the command's replies would have gone.
bool SaveCommand(Store& store, Outbox& outbox);

}  // namespace yx
