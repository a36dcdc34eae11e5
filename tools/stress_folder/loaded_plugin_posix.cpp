/*
 * Loads a plug-in library with dlopen and looks up its four exports by name, giving the caller
 * either a full set of function pointers or null.
 */
#include <dlfcn.h>

#include "loaded_plugin.h"

namespace yx::stress {

std::unique_ptr<PluginEntryPoints> LoadPlugin(const std::string& libraryPath) {
  // RTLD_NOW binds undefined symbols here, so an unresolved one fails the load instead of a later
  // call.
  void* handle = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto entry = std::make_unique<PluginEntryPoints>();
  entry->init = reinterpret_cast<decltype(entry->init)>(::dlsym(handle, "Init"));
  entry->enable = reinterpret_cast<decltype(entry->enable)>(::dlsym(handle, "Enable"));
  entry->disable = reinterpret_cast<decltype(entry->disable)>(::dlsym(handle, "Disable"));
  entry->groupMsg = reinterpret_cast<decltype(entry->groupMsg)>(::dlsym(handle, "onGroupMsg"));
  const bool complete = entry->init && entry->enable && entry->disable && entry->groupMsg;
  return complete ? std::move(entry) : nullptr;
}

}  // namespace yx::stress
