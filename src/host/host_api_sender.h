// The routers' HostSender over the HostApi: replies go out with the empty text as the third
// argument, the markdown welcome with the empty text as its second and sixth.
#pragma once

#include "host/host_api.h"
#include "routing/host_sender.h"

namespace yx {

class HostApiSender : public HostSender {
 public:
  explicit HostApiSender(HostApi& api) : api_(api) {}

  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override;
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override;
  void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                          const std::vector<std::string>& params,
                          const std::string& keyboard) override;
  void AnswerInteraction(const std::string& interactionId, int32_t code) override;
  void Log(const std::string& line) override;

 private:
  HostApi& api_;
};

}  // namespace yx
