/*
 * Loads a plug-in from its own copy of the library file and forwards calls to the functions it
 * exports. Load copies the file, opens the copy and resolves the exports into one table; only a
 * complete table yields an object, which then owns the library handle until it is destroyed.
 * Arguments are turned from UTF-8 into GBK just before a call, and the title, description and
 * version are turned back. Nothing here enforces the order of Init, Enable, Disable and Uninit, so
 * that rests with the caller.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

#include "host/exports.h"
#include "platform/platform.h"

namespace yx::local_host {

namespace {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

// The exports' own declarations give the types, so a change there cannot go unnoticed here.
using InitFn = decltype(&::Init);
using LifecycleFn = decltype(&::Enable);
using UninitFn = decltype(&::Uninit);
using VersionFn = decltype(&::GetPluginVersion);
using MessageFn = decltype(&::onGroupMsg);
// One alias serves several exports, so the build stops if one of these signatures drifts from the
// one its alias was taken from.
static_assert(std::is_same_v<LifecycleFn, decltype(&::Disable)>);
static_assert(std::is_same_v<MessageFn, decltype(&::onFriendMsg)>);
static_assert(std::is_same_v<MessageFn, decltype(&::onEventMsg)>);

constexpr size_t kHostBufferSize = 256;

// Copies to a temporary beside the target, then renames over it.
bool CopyInto(const std::filesystem::path& from, const std::filesystem::path& to,
              std::string& error) {
  std::error_code ec;
  // The temporary sits in the target's own folder because a rename replaces a file in one step
  // only within one file system. Writing over the target in place would change the code under a
  // process that still has it mapped.
  const std::filesystem::path temporary = to.string() + ".copying";
  std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (!ec) std::filesystem::rename(temporary, to, ec);
  if (ec) {
    error = "无法把插件 " + from.string() + " 复制到 " + to.string() + "：" + ec.message();
    // Comes after the message is built, since remove overwrites ec with its own result.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& error) {
  // Fn is deduced from the field passed in, so this fills both the typed pointers and the plain
  // void* ones. The && chain in Load stops at the first null, so `error` names the first missing
  // export.
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (fn == nullptr) error = std::string("插件缺少导出函数 ") + name;
  return fn != nullptr;
}

}  // namespace

struct PluginLibrary::Exports {
  InitFn init = nullptr;
  LifecycleFn enable = nullptr;
  LifecycleFn disable = nullptr;
  UninitFn uninit = nullptr;
  VersionFn version = nullptr;
  MessageFn groupMsg = nullptr;
  MessageFn friendMsg = nullptr;
  MessageFn eventMsg = nullptr;
  // Present in every plug-in, never called here: the settings window exists on Windows only,
  // and the terminal has no guild channels.
  void* setting = nullptr;
  void* guildMsg = nullptr;
};

std::optional<PluginLibrary> PluginLibrary::Load(const std::string& pluginFile,
                                                 const std::string& folder, std::string& error) {
  const std::filesystem::path source(pluginFile);
  // The copy keeps the plug-in's file name. `folder` must already exist, as nothing here creates
  // it; otherwise the copy fails and Load returns nullopt.
  const std::filesystem::path copy = std::filesystem::path(folder) / source.filename();
  if (!CopyInto(source, copy, error)) return std::nullopt;

  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the plug-in's symbols out of lookups by libraries loaded later.
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = std::string("无法加载插件：") + dlerror();
    return std::nullopt;
  }
  auto exports = std::make_unique<Exports>();
  const bool complete = Resolve(handle, "Init", exports->init, error) &&
                        Resolve(handle, "Enable", exports->enable, error) &&
                        Resolve(handle, "Disable", exports->disable, error) &&
                        Resolve(handle, "Uninit", exports->uninit, error) &&
                        Resolve(handle, "Setting", exports->setting, error) &&
                        Resolve(handle, "GetPluginVersion", exports->version, error) &&
                        Resolve(handle, "onGroupMsg", exports->groupMsg, error) &&
                        Resolve(handle, "onFriendMsg", exports->friendMsg, error) &&
                        Resolve(handle, "onEventMsg", exports->eventMsg, error) &&
                        Resolve(handle, "onGuildMsg", exports->guildMsg, error);
  if (!complete) {
    // No PluginLibrary owns the handle yet, so no destructor would close it.
    dlclose(handle);
    return std::nullopt;
  }
  return PluginLibrary(handle, std::move(exports));
}

PluginLibrary::PluginLibrary(void* handle, std::unique_ptr<Exports> exports)
    : handle_(handle), exports_(std::move(exports)) {}

// The source is left with a null handle, so its destructor skips dlclose. Load depends on this:
// its temporary is moved into the optional and then destroyed while the library must stay open.
PluginLibrary::PluginLibrary(PluginLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), exports_(std::move(other.exports_)) {}

// Defined here, not in the header, because unique_ptr can delete Exports only where the type is
// complete.
PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

PluginLibrary::InitResult PluginLibrary::Init(const std::string& functionTable) {
  // Both buffers start zeroed, so a plug-in that writes nothing leaves empty text. The last byte
  // is overwritten below, which leaves 255 for the text.
  char name[kHostBufferSize] = {};
  char description[kHostBufferSize] = {};
  InitResult result;
  // The GBK string is a temporary that ends with this statement, so the pointer is good only
  // during the call. The same holds for the message and event calls below.
  result.accepted = exports_->init(name, description, Utf8ToGbk(functionTable).c_str());
  // The plug-in promises a NUL within the buffer; the host does not rely on it.
  name[kHostBufferSize - 1] = '\0';
  description[kHostBufferSize - 1] = '\0';
  result.title = GbkToUtf8(name);
  result.description = GbkToUtf8(description);
  return result;
}

void PluginLibrary::Enable() { exports_->enable(); }
void PluginLibrary::Disable() { exports_->disable(); }
void PluginLibrary::Uninit() { exports_->uninit(); }
std::string PluginLibrary::Version() {
  const char* version = exports_->version();
  return version == nullptr ? "" : GbkToUtf8(version);
}

void PluginLibrary::GroupMessage(const std::string& group, const std::string& user,
                                 const std::string& messageId, const std::string& text) {
  exports_->groupMsg("", Utf8ToGbk(group).c_str(), Utf8ToGbk(user).c_str(),
                     Utf8ToGbk(messageId).c_str(), Utf8ToGbk(text).c_str(), "", "");
}

void PluginLibrary::DirectMessage(const std::string& user, const std::string& messageId,
                                  const std::string& text) {
  // The three message exports share one type of seven strings, so the compiler cannot catch a
  // misplaced argument: the second is the group in GroupMessage, the user here and the type in
  // Event.
  exports_->friendMsg("", Utf8ToGbk(user).c_str(), Utf8ToGbk(messageId).c_str(),
                      Utf8ToGbk(text).c_str(), "", "", "");
}

void PluginLibrary::Event(const std::string& type, const std::string& group,
                          const std::string& user, const std::string& interactionId,
                          const std::string& buttonData) {
  exports_->eventMsg("", Utf8ToGbk(type).c_str(), Utf8ToGbk(group).c_str(), Utf8ToGbk(user).c_str(),
                     Utf8ToGbk(interactionId).c_str(), Utf8ToGbk(buttonData).c_str(), "");
}

}  // namespace yx::local_host
