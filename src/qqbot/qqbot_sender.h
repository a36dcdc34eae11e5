// The routers' HostSender for one callback being played: each reply becomes an OpenAPI call
// answering that callback. A reply naming no message ("0": the texts after a button press, the
// 领取补偿 command's) answers what is being played; the group texts of a button pressed one to
// one (no group) go to the presser. msg_seq counts the replies to each answered id from 1. One
// sender lives on the game thread for one callback; not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "qqbot/api_call.h"
#include "routing/host_sender.h"

namespace yx::qqbot {

class QqbotSender final : public HostSender {
 public:
  using Deliver = std::function<void(ApiCall)>;
  using LogLine = std::function<void(const std::string&)>;
  // presser: who pressed the button being played, for its group texts without a group.
  QqbotSender(Answered playing, std::string presser, Deliver deliver, LogLine log)
      : playing_(std::move(playing)),
        presser_(std::move(presser)),
        deliver_(std::move(deliver)),
        log_(std::move(log)) {}

  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override;
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override;
  void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                          const std::vector<std::string>& params,
                          const std::string& keyboard) override;
  void AnswerInteraction(const std::string& interactionId, int32_t code) override;
  void Log(const std::string& line) override { log_(line); }

 private:
  // What a reply answers, or empty when it names nothing and nothing is being played.
  Answered AnswerFor(const std::string& messageId) const;
  int32_t NextSeq(const Answered& answered);
  void NotSendable(const std::string& what);

  Answered playing_;
  std::string presser_;
  Deliver deliver_;
  LogLine log_;
  std::unordered_map<std::string, int32_t> seqs_;
};

}  // namespace yx::qqbot
