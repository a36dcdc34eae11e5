// What the routers need of the host: the sends, the button answer and the log line. The host
// layer implements it over the host's function table; tests implement it by recording calls.
// Texts are UTF-8; the implementation converts at the boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yx {

class HostSender {
 public:
  virtual ~HostSender() = default;
  // messageId is the identifier of the message being answered, or "0".
  virtual void SendGroupText(const std::string& group, const std::string& text,
                             const std::string& messageId) = 0;
  virtual void SendDirectText(const std::string& user, const std::string& text,
                              const std::string& messageId) = 0;
  // params: key1, value1, key2, value2, ...
  virtual void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                                  const std::vector<std::string>& params,
                                  const std::string& keyboard) = 0;
  virtual void AnswerInteraction(const std::string& interactionId, int32_t code) = 0;
  virtual void Log(const std::string& line) = 0;
};

}  // namespace yx
