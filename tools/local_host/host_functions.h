// The host functions the local chat host offers the plug-in. Each is a C function with the
// host's signature (GBK texts as const char*, int arguments int32_t, text results); their
// addresses go into the function table handed to Init. The plug-in calls them from inside its
// exports, and the backup worker logs from a thread of its own.
#pragma once

#include <cstdint>
#include <string>

namespace yx::local_host {

// Receives what the plug-in sends, in UTF-8. Called on the thread the plug-in calls from.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void OnLog(const std::string& line) = 0;
  virtual void OnGroupText(const std::string& group, const std::string& text,
                           const std::string& messageId) = 0;
  virtual void OnDirectText(const std::string& user, const std::string& text,
                            const std::string& messageId) = 0;
  virtual void OnDirectMarkdown(const std::string& user, const std::string& templateId,
                                const std::string& paramsJson, const std::string& keyboard) = 0;
  virtual void OnInteractionAnswer(const std::string& interactionId, int32_t code) = 0;
};

// Where the host functions report from now on; nullptr drops every call. The HostEvents must
// outlive its use.
void SetHostEvents(HostEvents* events);

// The function table: a JSON object mapping each host function's name to its address in
// decimal (UTF-8; the plug-in receives it in GBK).
std::string FunctionTableJson();

}  // namespace yx::local_host
