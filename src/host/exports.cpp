// The ten entry points the host calls. Each one converts its GBK arguments to UTF-8 once (a
// sender's id by host/sender_id.h), hands over to the plug-in's own code and catches everything:
// nothing thrown may reach the host. A null text pointer reads as the empty text.
#include "host/exports.h"

#include <string>

#include "host/host_api_sender.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "host/sender_id.h"
#include "lifecycle/folder_session.h"
#include "platform/platform.h"
#include "routing/router.h"
#include "settings/settings_window.h"
#include "store/store.h"

namespace {

using yx::platform::GbkToUtf8;
using yx::platform::Utf8ToGbk;

std::string FromHost(const char* text) { return text == nullptr ? std::string() : GbkToUtf8(text); }
// A sender's id keeps even bytes that are not GBK apart (host/sender_id.h).
std::string SenderFromHost(const char* user) {
  return user == nullptr ? std::string() : yx::SenderIdFromHost(user);
}

// Runs `route` with the context of the current data folder and master.
template <typename Route>
void WithRouteContext(Route route) {
  yx::HostApiSender sender(yx::TheHostApi());
  yx::RouteContext context{yx::IniStore::For(yx::DataRoot()), yx::MasterOpenId(), sender};
  route(context);
}

void LogToHost(const std::string& line) { yx::TheHostApi().LogText(line); }

// The data folder from Enable to Disable: its in-use lock, so that the operator's programs
// never replace a folder the plug-in is using, and the one slot for the backup worker.
yx::FolderSession& TheFolderSession() {
  static yx::FolderSession session(&LogToHost);
  return session;
}

yx::SettingsPanel TheSettingsPanel() {
  return yx::SettingsPanel(yx::IniStore::For(yx::DataRoot()), TheFolderSession().backup(),
                           &LogToHost);
}

}  // namespace

YX_EXPORT int32_t YX_HOST_CALL Init(char* nameBuffer, char* descriptionBuffer,
                                    const char* functionTable) {
  try {
    yx::SetDataRoot();
    yx::CopyToHostBuffer(nameBuffer, Utf8ToGbk(yx::kGameTitle));
    yx::CopyToHostBuffer(descriptionBuffer, Utf8ToGbk(yx::PluginDescription()));
    return yx::TheHostApi().LoadTable(FromHost(functionTable)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

YX_EXPORT int32_t YX_HOST_CALL Enable() {
  try {
    const yx::FolderStart start = TheFolderSession().Begin(yx::DataRoot());
    if (!start.held) {
      LogToHost("云岫问道录：无法占用 " + yx::InUseLockPath(yx::DataRoot()) +
                "，恢复（restore）看不出插件正在使用这个数据目录；请检查文件夹的权限");
    }
    yx::SetMasterOpenId(start.masterOpenId);
  } catch (...) {
  }
  return 1;
}

// The journal is emptied into synced files, so the folder alone holds every saved command
// while the plug-in is off.
YX_EXPORT int32_t YX_HOST_CALL Disable() {
  try {
    TheFolderSession().End(yx::DataRoot());
  } catch (...) {
  }
  return 1;
}

// The window goes too: its thread must not outlive the library.
YX_EXPORT void YX_HOST_CALL Uninit() {
  try {
    yx::CloseSettingsWindow();
    TheFolderSession().End(yx::DataRoot());
  } catch (...) {
  }
}

// Opens the window on its own thread (or brings the open one forward) and returns at once.
YX_EXPORT void YX_HOST_CALL Setting() {
  try {
    yx::OpenSettingsWindow(TheSettingsPanel());
  } catch (...) {
  }
}

YX_EXPORT const char* YX_HOST_CALL GetPluginVersion() {
  static const std::string version(yx::kVersionText);
  return version.c_str();
}

YX_EXPORT int32_t YX_HOST_CALL onGroupMsg(const char*, const char* group, const char* user,
                                          const char* messageId, const char* text, const char*,
                                          const char*) {
  try {
    WithRouteContext([&](const yx::RouteContext& context) {
      yx::RouteGroupMessage(context, FromHost(group), SenderFromHost(user), FromHost(messageId),
                            FromHost(text));
    });
  } catch (...) {
  }
  return 0;
}

YX_EXPORT int32_t YX_HOST_CALL onFriendMsg(const char*, const char* user, const char* messageId,
                                           const char* text, const char*, const char*,
                                           const char*) {
  try {
    WithRouteContext([&](const yx::RouteContext& context) {
      yx::RouteDirectMessage(context, SenderFromHost(user), FromHost(messageId), FromHost(text));
    });
  } catch (...) {
  }
  return 0;
}

YX_EXPORT int32_t YX_HOST_CALL onEventMsg(const char*, const char* type, const char* group,
                                          const char* user, const char* interactionId,
                                          const char* buttonData, const char*) {
  try {
    WithRouteContext([&](const yx::RouteContext& context) {
      yx::RouteEvent(context, FromHost(type), FromHost(group), SenderFromHost(user),
                     FromHost(interactionId), FromHost(buttonData));
    });
  } catch (...) {
  }
  return 0;
}

// Guild channel messages are not answered.
YX_EXPORT int32_t YX_HOST_CALL onGuildMsg(const char*, const char*, const char*, const char*,
                                          const char*, const char*, const char*, const char*,
                                          const char*, const char*) {
  return 0;
}
