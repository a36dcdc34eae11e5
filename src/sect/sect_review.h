// Name and description changes: a manager files a request (one per sect and day, either
// kind), the master lists the pending requests and approves them by sect number. The review
// lists are kept whole however long they grow.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// 设置宗门名称 + name: 1 to 6 Chinese ideographs (U+4E00 .. U+9FA5).
std::string RequestSectName(Store& store, const std::string& player, const std::string& master,
                            const std::string& argument);
// 设置宗门简介 + description: not empty, without "|", ":" or control characters below 32.
std::string RequestSectDescription(Store& store, const std::string& player,
                                   const std::string& master, const std::string& argument);
// 宗门名称审核 / 宗门简介审核: the pending requests, for the master only.
std::string ListPendingSectNames(Store& store, const std::string& player,
                                 const std::string& master);
std::string ListPendingSectDescriptions(Store& store, const std::string& player,
                                        const std::string& master);
// 宗门名称审核通过 / 宗门简介审核通过 + SectId: for the master only.
std::string ApproveSectName(Store& store, const std::string& player, const std::string& argument,
                            const std::string& master);
std::string ApproveSectDescription(Store& store, const std::string& player,
                                   const std::string& argument, const std::string& master);

}  // namespace yx
