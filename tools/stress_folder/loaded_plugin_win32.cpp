/*
 * Loads a plug-in DLL and resolves its four exports through Find, returning null when the load or
 * any one lookup fails.
 */
#define NOMINMAX
#include <windows.h>

#include <filesystem>

#include "loaded_plugin.h"

namespace yx::stress {

namespace {

template <typename Function>
Function Find(HMODULE module, const char* name) {
  // Going through void* avoids a direct cast between unlike function pointer types, which
  // compilers may warn about.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

std::unique_ptr<PluginEntryPoints> LoadPlugin(const std::string& libraryPath) {
  // The path arrives as UTF-8 (ProgramArguments); the wide form reaches any folder name.
  const std::filesystem::path path(std::u8string(libraryPath.begin(), libraryPath.end()));
  HMODULE module = ::LoadLibraryW(path.wstring().c_str());
  if (module == nullptr) return nullptr;
  auto entry = std::make_unique<PluginEntryPoints>();
  entry->init = Find<decltype(entry->init)>(module, "Init");
  entry->enable = Find<decltype(entry->enable)>(module, "Enable");
  entry->disable = Find<decltype(entry->disable)>(module, "Disable");
  entry->groupMsg = Find<decltype(entry->groupMsg)>(module, "onGroupMsg");
  // One missing export, say a null enable, turns the whole result null, so callers need to test
  // only the returned pointer.
  const bool complete = entry->init && entry->enable && entry->disable && entry->groupMsg;
  return complete ? std::move(entry) : nullptr;
}

}  // namespace yx::stress
