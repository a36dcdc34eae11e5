// The plug-in library loaded by a host program (dlopen natively, LoadLibraryW in the Win32
// build), with the entry points the stress worker calls, in the host's calling convention.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/exports.h"

namespace yx::stress {

struct PluginEntryPoints {
  decltype(&::Init) init = nullptr;
  decltype(&::Enable) enable = nullptr;
  decltype(&::Disable) disable = nullptr;
  decltype(&::onGroupMsg) groupMsg = nullptr;
};

// The library stays loaded until the process ends (a killed host never unloads it either).
// nullptr when the file does not load or lacks one of the entry points.
std::unique_ptr<PluginEntryPoints> LoadPlugin(const std::string& libraryPath);

}  // namespace yx::stress
