// Platform events: the welcome for a new friend and the compensation button. Every other
// event, and every other button, is ignored without an answer.
#include <optional>
#include <string_view>
#include <vector>

#include "routing/compensation.h"
#include "routing/guarded.h"
#include "routing/outbox.h"
#include "routing/router.h"
#include "routing/save_command.h"
#include "routing/sender_registration.h"
#include "routing/welcome_settings.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {

namespace {

constexpr std::string_view kFriendAdd = "FRIEND_ADD";
constexpr std::string_view kInteraction = "INTERACTION_CREATE";
constexpr std::string_view kCompensationButton = "领取补偿";

// Answers to the button press.
constexpr int32_t kGranted = 0;
constexpr int32_t kClaimedBefore = 3;

constexpr std::string_view kInitialisingText =
    "━━━━━━━━━━━━━\r\n"
    "┃正在初始化您的个人信息\r\n"
    "━━━━━━━━━━━━━";

// Each value ends with CR LF and one space, as the welcome template expects.
const std::vector<std::string> kWelcomeParams = {
    "title", "一起来玩修仙吖！\r\n ",
    "data1", "欢迎来到修仙世界\r\n ",
    "data2", "点击下方按钮，一起来玩修仙吧\r\n ",
};

void SendWelcome(const RouteContext& ctx, const std::string& user) {
  WelcomeIds ids;
  {
    Store store = ctx.store.Open();
    ids = ReadWelcomeIds(store);
  }
  ctx.host.SendDirectMarkdown(user, ids.templateId, kWelcomeParams,
                              WelcomeKeyboardJson(ids.keyboardId));
}

// The claim of a registered user; `known` says whether he was registered before the press.
void Claim(Store& store, const std::string& group, const std::string& p, bool known,
           const std::string& interactionId, Outbox& outbox) {
  if (!known) {
    outbox.SendGroupText(group, std::string(kInitialisingText), "0");
    store.Write(files::kPracticeCooldown, files::kPracticeCooldownSection, p, "0");
  }
  if (GrantCompensation(store, p)) {
    outbox.AnswerInteraction(interactionId, kGranted);
    outbox.SendGroupText(group, CompensationSuccessText(p), "0");
  } else {
    outbox.AnswerInteraction(interactionId, kClaimedBefore);
  }
  if (!SaveCommand(store, outbox)) {
    outbox.SendGroupText(group, std::string(kSaveFailedText), "0");
  }
}

// The button claim registers a user it has never seen, and says so in the group first. Its
// group messages answer no chat message ("0") and carry no framing.
void ClaimByButton(const RouteContext& ctx, const std::string& group, const std::string& user,
                   const std::string& interactionId) {
  Outbox outbox;
  {
    Store store = ctx.store.Open();
    const bool known = store.ReadInt32(files::kIds, files::kIdSection, user) >= 1;
    // As for messages: a user without a PlayerId is ignored, nothing written.
    if (const std::optional<std::string> p = RegisterSender(store, user, outbox)) {
      Claim(store, group, *p, known, interactionId, outbox);
    }
  }
  outbox.DeliverTo(ctx.host);
}

}  // namespace

void RouteEvent(const RouteContext& ctx, const std::string& type, const std::string& group,
                const std::string& user, const std::string& interactionId,
                const std::string& buttonData) {
  Guarded(ctx.host, [&] {
    if (type == kFriendAdd) {
      SendWelcome(ctx, user);
    } else if (type == kInteraction && buttonData == kCompensationButton) {
      ClaimByButton(ctx, group, user, interactionId);
    }
  });
}

}  // namespace yx
