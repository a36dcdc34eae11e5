// A number worked out from one file by a scan, remembered with its data folder until the store
// reads that file anew from disk (a hand edit, another program's write): commands that need it
// pay one scan per change on disk, not one each.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "store/store.h"

namespace yx {

// The value `compute` gives for `file`, remembered under `name` (one per kind of value). The
// caller makes sure that what the store's own commits add to the file since cannot change the
// answer it needs (a highest number in use, say, where every commit that adds a number also
// raises a counter past it).
int64_t RememberedForFile(Store& store, std::string_view file, std::string_view name,
                          const std::function<int64_t()>& compute);

}  // namespace yx
