// Entry points of message routing: group messages, one-to-one messages and platform events.
// Each call runs registration, the command and the commit under the data folder's lock, then
// sends the replies (after the lock is released, in the order the command produced them).
// Safe to call from any thread. Never throws.
#pragma once

#include <cstdint>
#include <string>

#include "routing/host_sender.h"
#include "store/store.h"

namespace yx {

struct RouteContext {
  IniStore& store;           // the data folder (DataRoot)
  std::string masterOpenId;  // MasterOpenId, possibly empty
  HostSender& host;
};

// All texts UTF-8.
void RouteGroupMessage(const RouteContext& ctx, const std::string& group, const std::string& user,
                       const std::string& messageId, const std::string& text);
void RouteDirectMessage(const RouteContext& ctx, const std::string& user,
                        const std::string& messageId, const std::string& text);
void RouteEvent(const RouteContext& ctx, const std::string& type, const std::string& group,
                const std::string& user, const std::string& interactionId,
                const std::string& buttonData);

}  // namespace yx
