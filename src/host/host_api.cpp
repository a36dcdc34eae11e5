/*
 * Calls the host's functions through addresses looked up by name in the table the host hands over
 * at start. Most wrappers pass UTF-8 texts to CallText, which converts them to GBK and lets
 * CallGbk find the address, call it and copy the answer back as UTF-8. Functions with another
 * signature do the same steps by hand. LoadTable has to run before the other calls can reach the
 * host; an address of 0 makes a wrapper return an empty or false result. The table is shared
 * between threads under tableMutex_.
 */
#include "host/host_api.h"

#include <mutex>

#include "host/export_macros.h"
#include "host/sender_id.h"
#include "platform/platform.h"

namespace yx {
namespace {

// Turns whatever type it is given into const char*, so that expanding it over a parameter pack
// yields one pointer parameter per argument.
template <typename>
using GbkText = const char*;

// The host's pointer is copied at once; the host keeps its buffer.
std::string CopyResult(const char* result) {
  // A null answer becomes the empty text, which callers cannot tell from the empty text returned
  // when the function has no address.
  return result == nullptr ? std::string() : platform::GbkToUtf8(result);
}

}  // namespace

bool HostApi::LoadTable(std::string_view table) {
  // Exclusive, because parsing changes the table that Address reads under a shared lock.
  std::unique_lock lock(tableMutex_);
  return table_.Parse(table);
}

uintptr_t HostApi::Address(std::string_view name) const {
  // Held for the look-up alone and released before the host function runs, so a slow host call
  // does not block LoadTable.
  std::shared_lock lock(tableMutex_);
  // The path is the name itself; a name holding ".", "[" or "]" would need escapes, and none
  // of the host's names does.
  return static_cast<uintptr_t>(static_cast<uint64_t>(table_.GetInteger(name)));
}

template <typename... Texts>
HostApi::Text HostApi::CallText(std::string_view name, const Texts&... texts) {
  // The converted strings are temporaries that last until this full expression ends, which covers
  // the whole host call.
  return CallGbk(name, platform::Utf8ToGbk(texts)...);
}

// Each GBK argument lives until the call returns.
template <typename... Texts>
HostApi::Text HostApi::CallGbk(std::string_view name, const Texts&... gbk) {
  uintptr_t address = Address(name);
  if (address == 0) return {};
  using Function = const char*(YX_HOST_CALL*)(GbkText<Texts>...);
  // The signature follows from the number of arguments: four texts make a function taking four
  // const char*. That number must match the host's function, because under __stdcall the callee
  // removes its arguments and a mismatch would upset the stack.
  auto function = reinterpret_cast<Function>(address);
  return CopyResult(function(gbk.c_str()...));
}

HostApi::Text HostApi::LogText(const Text& text) { return CallText(host_names::kLogText, text); }

bool HostApi::IsLoggedIn() {
  uintptr_t address = Address(host_names::kIsLoggedIn);
  if (address == 0) return false;
  // Cast by hand because the result is a number, while CallGbk expects a text pointer.
  return reinterpret_cast<int32_t(YX_HOST_CALL*)()>(address)() != 0;
}

HostApi::Text HostApi::GetBotId() { return CallText(host_names::kGetBotId); }
HostApi::Text HostApi::GetBotName() { return CallText(host_names::kGetBotName); }
HostApi::Text HostApi::GetBotAppId() { return CallText(host_names::kGetBotAppId); }

HostApi::Text HostApi::SendGroupText(const Text& group, const Text& text, const Text& third,
                                     const Text& answeredMessageId) {
  // Arguments reach the host by position, so their order here is part of the contract with it.
  return CallText(host_names::kSendGroupText, group, text, third, answeredMessageId);
}

HostApi::Text HostApi::SendGroupArk(const Text& a1, const Text& a2, const Text& a3, const Text& a4,
                                    const Text& a5, const Text& a6, const Text& a7,
                                    const Text& a8) {
  return CallText(host_names::kSendGroupArk, a1, a2, a3, a4, a5, a6, a7, a8);
}

HostApi::Text HostApi::SendGroupVoice(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendGroupVoice, first, second, third);
}

HostApi::Text HostApi::SendGroupVideo(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendGroupVideo, first, second, third);
}

HostApi::Text HostApi::SendGroupMedia(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendGroupMedia, first, second, third);
}

HostApi::Text HostApi::SendGroupMarkdown(const Text& first, const Text& second,
                                         const Text& templateId, const std::vector<Text>& params,
                                         const Text& keyboard, const Text& sixth) {
  // The list of parameters travels as one JSON text, which leaves six text arguments for the
  // host's function.
  return CallText(host_names::kSendGroupMarkdown, first, second, templateId,
                  MarkdownParamsJson(params), keyboard, sixth);
}

HostApi::Text HostApi::SendDirectText(const Text& user, const Text& text, const Text& third,
                                      const Text& answeredMessageId) {
  // The user's id goes back through SenderIdToHost, the counterpart of the conversion made on
  // arrival, because ids may hold bytes that are not GBK. CallGbk is used since CallText would
  // convert the id a second time.
  return CallGbk(host_names::kSendDirectText, SenderIdToHost(user), platform::Utf8ToGbk(text),
                 platform::Utf8ToGbk(third), platform::Utf8ToGbk(answeredMessageId));
}

HostApi::Text HostApi::SendDirectVoice(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendDirectVoice, first, second, third);
}

HostApi::Text HostApi::SendDirectVideo(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendDirectVideo, first, second, third);
}

HostApi::Text HostApi::SendDirectMedia(const Text& first, const Text& second, const Text& third) {
  return CallText(host_names::kSendDirectMedia, first, second, third);
}

HostApi::Text HostApi::SendDirectMarkdown(const Text& user, const Text& second,
                                          const Text& templateId, const std::vector<Text>& params,
                                          const Text& keyboard, const Text& sixth) {
  return CallGbk(host_names::kSendDirectMarkdown, SenderIdToHost(user), platform::Utf8ToGbk(second),
                 platform::Utf8ToGbk(templateId), platform::Utf8ToGbk(MarkdownParamsJson(params)),
                 platform::Utf8ToGbk(keyboard), platform::Utf8ToGbk(sixth));
}

HostApi::Text HostApi::SendChannelText(const Text& first, const Text& second, const Text& third,
                                       const Text& fourth) {
  return CallText(host_names::kSendChannelText, first, second, third, fourth);
}

HostApi::Text HostApi::GetLatestMessageId() { return CallText(host_names::kGetLatestMessageId); }

void HostApi::SetLatestMessageId(const Text& id) {
  uintptr_t address = Address(host_names::kSetLatestMessageId);
  if (address == 0) return;
  reinterpret_cast<void(YX_HOST_CALL*)(const char*)>(address)(platform::Utf8ToGbk(id).c_str());
}

HostApi::Text HostApi::AnswerInteraction(const Text& interactionId, int32_t code) {
  uintptr_t address = Address(host_names::kAnswerInteraction);
  if (address == 0) return {};
  // The second argument is a number, so the all-text signature built by CallGbk does not fit.
  auto function = reinterpret_cast<const char*(YX_HOST_CALL*)(const char*, int32_t)>(address);
  return CopyResult(function(platform::Utf8ToGbk(interactionId).c_str(), code));
}

HostApi::Text HostApi::GetHostOnlineInfo() { return CallText(host_names::kGetHostOnlineInfo); }
HostApi::Text HostApi::GetCachedGroups() { return CallText(host_names::kGetCachedGroups); }

HostApi::Text HostApi::MarkdownParamsJson(const std::vector<Text>& params) {
  // Parameters come as a flat list of key, value, key, value. An odd count would leave a key
  // without its value, so it gives the empty text, as an empty list does.
  if (params.empty() || params.size() % 2 != 0) return {};
  JsonDocument document;
  document.Reset();
  for (size_t i = 0; i < params.size() / 2; ++i) {
    // Pair i sits at 2 * i and 2 * i + 1: {"a", "1", "b", "2"} fills [0] with key "a" and value
    // "1", then [1] with key "b" and value "2".
    std::string element = std::to_string(i);
    document.SetText("[" + element + "].key", params[2 * i]);
    document.SetText("[" + element + "].value", params[2 * i + 1]);
  }
  return document.Serialize("", /*pretty=*/false, /*escape=*/true, /*unquote=*/true);
}

}  // namespace yx
