// Host calls held back until the command that made them has been saved. A command runs under
// the store lock; the host may call back into the plug-in from inside a send, so nothing is
// sent while the lock is held. The Outbox records each call and replays them, in order, once
// the lock is released. Not thread-safe: one Outbox belongs to one message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "routing/host_sender.h"

namespace yx {

class Outbox final : public HostSender {
 public:
  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override;
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override;
  void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                          const std::vector<std::string>& params,
                          const std::string& keyboard) override;
  void AnswerInteraction(const std::string& interactionId, int32_t code) override;
  void Log(const std::string& line) override;

  // Forgets everything recorded so far (the command's replies when its save failed).
  void Clear() { calls_.clear(); }
  // Makes every recorded call on `host`, in the order recorded.
  void DeliverTo(HostSender& host) const;

 private:
  std::vector<std::function<void(HostSender&)>> calls_;
};

}  // namespace yx
