// HostApi: the bridge to the chat-bot host's functions. The host hands over a function table
// (a JSON object of function names and addresses) at Init; every operation looks its function
// up by name on each call, converts the UTF-8 arguments to GBK (the user of a one-to-one send
// back to exactly the sender's bytes, host/sender_id.h), calls it, and returns a UTF-8 copy of
// the text the host gave back. A function missing from the table (or any function before the
// table is loaded) is not called and yields the empty result.
//
// The address is the table's integer cut to the pointer width: the low 32 bits on the Win32
// build, the whole number on a 64-bit build. Host functions take `const char*` GBK texts and
// `int32_t` numbers and return `const char*`, except 是否登录 (int32_t) and 置最新消息id
// (void), with YX_HOST_CALL as their convention.
//
// Thread-safe: the operations may run on any thread, also while LoadTable replaces the table.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/json_document.h"

namespace yx {

// The host's function names, as the table spells them.
namespace host_names {
inline constexpr std::string_view kLogText = "输出日志";
inline constexpr std::string_view kIsLoggedIn = "是否登录";
inline constexpr std::string_view kGetBotId = "取机器人id";
inline constexpr std::string_view kGetBotName = "取机器人名";
inline constexpr std::string_view kGetBotAppId = "取机器人appid";
inline constexpr std::string_view kSendGroupText = "发送群消息";
inline constexpr std::string_view kSendGroupArk = "发送群缩略图ark";
inline constexpr std::string_view kSendGroupVoice = "发送群语音";
inline constexpr std::string_view kSendGroupVideo = "发送群视频";
inline constexpr std::string_view kSendGroupMedia = "发送群富媒体";
inline constexpr std::string_view kSendGroupMarkdown = "发送群markdown";
inline constexpr std::string_view kSendDirectText = "发送单聊消息";
inline constexpr std::string_view kSendDirectVoice = "发送单聊语音";
inline constexpr std::string_view kSendDirectVideo = "发送单聊视频";
inline constexpr std::string_view kSendDirectMedia = "发送单聊富媒体";
inline constexpr std::string_view kSendDirectMarkdown = "发送单聊markdown";
inline constexpr std::string_view kSendChannelText = "发送频道消息";
inline constexpr std::string_view kGetLatestMessageId = "取最新消息id";
inline constexpr std::string_view kSetLatestMessageId = "置最新消息id";
inline constexpr std::string_view kAnswerInteraction = "回应互动事件";
inline constexpr std::string_view kGetHostOnlineInfo = "取框架在线信息";
inline constexpr std::string_view kGetCachedGroups = "取缓存全部群";
}  // namespace host_names

class HostApi {
 public:
  using Text = std::string;

  // Parses the table (UTF-8) and keeps it; true when accepted. A rejected text leaves the
  // table empty, so every operation then does nothing.
  bool LoadTable(std::string_view table);

  Text LogText(const Text& text);
  bool IsLoggedIn();
  Text GetBotId();
  Text GetBotName();
  Text GetBotAppId();
  Text SendGroupText(const Text& group, const Text& text, const Text& third = {},
                     const Text& answeredMessageId = {});
  Text SendGroupArk(const Text& a1, const Text& a2, const Text& a3, const Text& a4, const Text& a5,
                    const Text& a6, const Text& a7, const Text& a8);
  Text SendGroupVoice(const Text& first, const Text& second = {}, const Text& third = {});
  Text SendGroupVideo(const Text& first, const Text& second = {}, const Text& third = {});
  Text SendGroupMedia(const Text& first, const Text& second = {}, const Text& third = {});
  // `params`: key1, value1, key2, value2, ... (see MarkdownParamsJson).
  Text SendGroupMarkdown(const Text& first, const Text& second = {}, const Text& templateId = {},
                         const std::vector<Text>& params = {}, const Text& keyboard = {},
                         const Text& sixth = {});
  Text SendDirectText(const Text& user, const Text& text, const Text& third = {},
                      const Text& answeredMessageId = {});
  Text SendDirectVoice(const Text& first, const Text& second = {}, const Text& third = {});
  Text SendDirectVideo(const Text& first, const Text& second = {}, const Text& third = {});
  Text SendDirectMedia(const Text& first, const Text& second = {}, const Text& third = {});
  Text SendDirectMarkdown(const Text& user, const Text& second = {}, const Text& templateId = {},
                          const std::vector<Text>& params = {}, const Text& keyboard = {},
                          const Text& sixth = {});
  Text SendChannelText(const Text& first, const Text& second, const Text& third = {},
                       const Text& fourth = {});
  Text GetLatestMessageId();
  void SetLatestMessageId(const Text& id);
  Text AnswerInteraction(const Text& interactionId, int32_t code);
  Text GetHostOnlineInfo();
  Text GetCachedGroups();

  // The markdown parameter list as the host wants it: [{"key":k1,"value":v1},...], compact and
  // escaped; the empty text for an empty list or an odd number of texts.
  static Text MarkdownParamsJson(const std::vector<Text>& params);

 private:
  // The function's address from the table; 0 when missing or not a number.
  uintptr_t Address(std::string_view name) const;
  // Calls a text function with UTF-8 texts, or with texts already in the host's bytes.
  template <typename... Texts>
  Text CallText(std::string_view name, const Texts&... texts);
  template <typename... Texts>
  Text CallGbk(std::string_view name, const Texts&... gbk);

  mutable std::shared_mutex tableMutex_;
  JsonDocument table_;
};

}  // namespace yx
