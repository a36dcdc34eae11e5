// The one-time compensation gift: 588888 修为 and 888888 灵石, once per player whichever way it
// is claimed (the command 领取补偿 in any chat, or the button of the welcome message). Both
// ways share the record 修仙补偿/修仙补偿.ini [修仙补偿] PlayerId = 已领取.
#pragma once

#include <string>
#include <string_view>

#include "routing/command_call.h"
#include "store/store.h"

namespace yx {

// Gives the gift to P and records it; false, writing nothing, when P has claimed it before.
bool GrantCompensation(Store& store, const std::string& p);

// The card sent when the gift was given (in a group it answers no message).
std::string CompensationSuccessText(const std::string& p);

// The command 领取补偿.
void ClaimCompensation(CommandCall& c);

}  // namespace yx
