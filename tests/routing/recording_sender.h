// A HostSender that records every call, for tests of the routers.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "routing/host_sender.h"

namespace yx::test {

struct HostCall {
  std::string op;     // "group", "direct", "markdown", "answer" or "log"
  std::string where;  // group, user or interaction identifier; "" for a log line
  std::string text;   // message text, keyboard text or log line; the code for "answer"
  std::string extra;  // answered message identifier, or the markdown template identifier
  std::vector<std::string> params;  // markdown parameters
  bool operator==(const HostCall&) const = default;
};

inline HostCall GroupCall(std::string group, std::string text, std::string messageId) {
  return {"group", std::move(group), std::move(text), std::move(messageId), {}};
}
inline HostCall DirectCall(std::string user, std::string text, std::string messageId) {
  return {"direct", std::move(user), std::move(text), std::move(messageId), {}};
}
inline HostCall MarkdownCall(std::string user, std::string templateId,
                             std::vector<std::string> params, std::string keyboard) {
  return {"markdown", std::move(user), std::move(keyboard), std::move(templateId),
          std::move(params)};
}
inline HostCall AnswerCall(std::string interactionId, int32_t code) {
  return {"answer", std::move(interactionId), std::to_string(code), "", {}};
}

inline void PrintTo(const HostCall& call, std::ostream* out) {
  *out << call.op << "(" << call.where << ", \"" << call.text << "\", " << call.extra;
  for (const std::string& param : call.params) *out << ", \"" << param << "\"";
  *out << ")";
}

class RecordingSender final : public HostSender {
 public:
  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override {
    calls.push_back(GroupCall(group, text, messageId));
  }
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override {
    calls.push_back(DirectCall(user, text, messageId));
  }
  void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                          const std::vector<std::string>& params,
                          const std::string& keyboard) override {
    calls.push_back(MarkdownCall(user, templateId, params, keyboard));
  }
  void AnswerInteraction(const std::string& interactionId, int32_t code) override {
    calls.push_back(AnswerCall(interactionId, code));
  }
  void Log(const std::string& line) override { calls.push_back({"log", "", line, "", {}}); }

  // Returns the calls recorded so far and forgets them.
  std::vector<HostCall> Take() { return std::exchange(calls, {}); }

  std::vector<HostCall> calls;
};

}  // namespace yx::test
