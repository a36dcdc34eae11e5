// The routers' first step for every message and button press: the sender's PlayerId, given
// on first contact. Shared by the message and the event routers.
#pragma once

#include <optional>
#include <string>

#include "routing/host_sender.h"
#include "store/store.h"

namespace yx {

// Registers the sender when new and returns the PlayerId. nullopt, with nothing written, for a
// sender the registry cannot key (empty, or not storable as an INI key: such a sender would
// spend a new number on every message) and for a new sender when the counter can give no new
// number; the latter is an operator's matter, so it is told in the host log, as is a counter
// found behind the PlayerIds in use (and mended by the registration).
std::optional<std::string> RegisterSender(Store& store, const std::string& user, HostSender& log);

}  // namespace yx
