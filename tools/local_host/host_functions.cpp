/*
 * Receives the plug-in's calls as C functions, converts their GBK texts to UTF-8 and passes them
 * to the one registered HostEvents. Every function goes through Report, which holds the lock for
 * the whole delivery. The table built here carries the functions' addresses to the plug-in.
 */
#include "host_functions.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/platform.h"

namespace yx::local_host {

namespace {

std::mutex eventsMutex;
HostEvents* currentEvents = nullptr;

std::string Text(const char* gbk) { return gbk == nullptr ? "" : platform::GbkToUtf8(gbk); }

// The result every send gives back; the plug-in ignores it.
const char* const kEmptyResult = "";

// The mutex is not recursive, so a receiver must not call SetHostEvents or cause another host call
// on the same thread while handling one.
template <typename Call>
const char* Report(Call call) {
  std::lock_guard<std::mutex> guard(eventsMutex);
  if (currentEvents != nullptr) call(*currentEvents);
  // A string literal, so the pointer stays valid after the call.
  return kEmptyResult;
}

extern "C" {

const char* HostLogText(const char* text) {
  return Report([&](HostEvents& events) { events.OnLog(Text(text)); });
}

const char* HostSendGroupText(const char* group, const char* text, const char* /*third*/,
                              const char* messageId) {
  return Report(
      [&](HostEvents& events) { events.OnGroupText(Text(group), Text(text), Text(messageId)); });
}

const char* HostSendDirectText(const char* user, const char* text, const char* /*third*/,
                               const char* messageId) {
  return Report(
      [&](HostEvents& events) { events.OnDirectText(Text(user), Text(text), Text(messageId)); });
}

const char* HostSendDirectMarkdown(const char* user, const char* /*second*/, const char* templateId,
                                   const char* params, const char* keyboard,
                                   const char* /*sixth*/) {
  return Report([&](HostEvents& events) {
    events.OnDirectMarkdown(Text(user), Text(templateId), Text(params), Text(keyboard));
  });
}

const char* HostAnswerInteraction(const char* interactionId, int32_t code) {
  return Report([&](HostEvents& events) { events.OnInteractionAnswer(Text(interactionId), code); });
}

}  // extern "C"

template <typename Fn>
std::string Member(const char* name, Fn fn) {
  // A function at 0x1000 becomes "name":4096. The name is not escaped, so it must hold no quotes
  // or backslashes.
  return "\"" + std::string(name) + "\":" + std::to_string(reinterpret_cast<uintptr_t>(fn));
}

}  // namespace

void SetHostEvents(HostEvents* events) {
  // Waits for a delivery in progress; once this returns, the previous receiver is no longer in use
  // here.
  std::lock_guard<std::mutex> guard(eventsMutex);
  currentEvents = events;
}

std::string FunctionTableJson() {
  return "{" + Member("输出日志", &HostLogText) + "," + Member("发送群消息", &HostSendGroupText) +
         "," + Member("发送单聊消息", &HostSendDirectText) + "," +
         Member("发送单聊markdown", &HostSendDirectMarkdown) + "," +
         Member("回应互动事件", &HostAnswerInteraction) + "}";
}

}  // namespace yx::local_host
