// The native plug-in, loaded from a folder of the local host's own so that the game's data
// lands in that folder's 插件数据/云岫问道录. Calls go through the ten exports only, exactly as
// a chat-bot host makes them: texts in GBK, converted here from and to the terminal's UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace yx::local_host {

class PluginLibrary {
 public:
  // Copies the plug-in file into `folder` (replacing an older copy in one step, so a host
  // still running from it is not disturbed) and loads the copy. nullopt, with the reason in
  // `error`, when the file cannot be copied or loaded or lacks an export.
  static std::optional<PluginLibrary> Load(const std::string& pluginFile, const std::string& folder,
                                           std::string& error);

  PluginLibrary(PluginLibrary&&) noexcept;
  ~PluginLibrary();  // unloads the library

  // Init with the function table (UTF-8 JSON); the title and description the plug-in wrote
  // into its buffers; the result 1 or 0.
  struct InitResult {
    int32_t accepted = 0;
    std::string title;
    std::string description;
  };
  InitResult Init(const std::string& functionTable);
  void Enable();
  void Disable();
  void Uninit();
  std::string Version();

  void GroupMessage(const std::string& group, const std::string& user, const std::string& messageId,
                    const std::string& text);
  void DirectMessage(const std::string& user, const std::string& messageId,
                     const std::string& text);
  void Event(const std::string& type, const std::string& group, const std::string& user,
             const std::string& interactionId, const std::string& buttonData);

 private:
  struct Exports;
  PluginLibrary(void* handle, std::unique_ptr<Exports> exports);

  void* handle_;
  std::unique_ptr<Exports> exports_;
};

}  // namespace yx::local_host
