// The group and one-to-one halves of the router: the same steps and the same table, differing
// only in where the replies go and how they are framed (routing/chat.h).
#include <optional>

#include "routing/chat.h"
#include "routing/command_table.h"
#include "routing/guarded.h"
#include "routing/normalise.h"
#include "routing/outbox.h"
#include "routing/router.h"
#include "routing/save_command.h"
#include "routing/sender_registration.h"
#include "world/player_registry.h"

namespace yx {

namespace {

// Registration, matching, the command and the save all run under the store lock; the replies
// are sent after it is released.
void RouteMessage(const RouteContext& ctx, ChatKind kind, const std::string& where,
                  const std::string& user, const std::string& messageId, const std::string& text) {
  Outbox outbox;
  Chat chat(kind, where, messageId, outbox);
  {
    Store store = ctx.store.Open();
    // A sender without a PlayerId is dropped before anything is written.
    const std::optional<std::string> p = RegisterSender(store, user, outbox);
    if (p) {
      const std::string m = PlayerIdOf(store, ctx.masterOpenId);
      const std::optional<CommandMatch> match = FindCommand(NormaliseCommandText(text));
      if (match) {
        CommandCall call{store, *p, m, match->argument, match->word, chat};
        match->row->action(call);
      }
      // Only a command is answered with the apology: a chat line that is no command (whose
      // sender's registration could not be saved) stays unanswered, as it would otherwise.
      if (!SaveCommand(store, outbox) && match) chat.Answer(kSaveFailedText);
    }
  }
  outbox.DeliverTo(ctx.host);
}

}  // namespace

void RouteGroupMessage(const RouteContext& ctx, const std::string& group, const std::string& user,
                       const std::string& messageId, const std::string& text) {
  Guarded(ctx.host, [&] { RouteMessage(ctx, ChatKind::kGroup, group, user, messageId, text); });
}

void RouteDirectMessage(const RouteContext& ctx, const std::string& user,
                        const std::string& messageId, const std::string& text) {
  Guarded(ctx.host, [&] { RouteMessage(ctx, ChatKind::kDirect, user, user, messageId, text); });
}

}  // namespace yx
