/*
 * Keeps one state object per process, built on first use, and guards its texts with a mutex;
 * readers of those texts get copies. The data folder is a cached value: naming another run
 * directory drops it, and the next reader works it out again.
 */
#include "host/plugin_state.h"

#include <mutex>

#include "platform/platform.h"

namespace yx {
namespace {

struct PluginState {
  std::mutex mutex;
  std::string runDirectoryOverride;
  std::string dataRoot;
  std::string masterOpenId;
  HostApi hostApi;
};

PluginState& State() {
  static PluginState state;
  return state;
}

// Under the state's lock.
std::string ComputeDataRoot(const PluginState& state) {
  std::string run =
      state.runDirectoryOverride.empty() ? platform::ModuleDirectory() : state.runDirectoryOverride;
  // "/srv/bot" gains its slash and gives "/srv/bot/插件数据/云岫问道录/". An empty run stays empty, as a
  // lone "/" would turn the relative path into one at the root.
  if (!run.empty() && run.back() != '/') run += '/';
  return run + "插件数据/" + std::string(kGameTitle) + "/";
}

}  // namespace

std::string PluginDescription() { return "官方群聊" YX_COMMUNITY_GROUP; }

HostApi& TheHostApi() { return State().hostApi; }

std::string DataRoot() {
  PluginState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.dataRoot.empty()) state.dataRoot = ComputeDataRoot(state);
  return state.dataRoot;
}

void SetDataRoot() {
  PluginState& state = State();
  std::lock_guard lock(state.mutex);
  state.dataRoot = ComputeDataRoot(state);
}

void SetRunDirectory(std::string folder) {
  PluginState& state = State();
  std::lock_guard lock(state.mutex);
  state.runDirectoryOverride = std::move(folder);
  // Empty means "not computed yet"; a computed path always has text in it.
  state.dataRoot.clear();
}

std::string MasterOpenId() {
  PluginState& state = State();
  std::lock_guard lock(state.mutex);
  return state.masterOpenId;
}

void SetMasterOpenId(std::string openId) {
  PluginState& state = State();
  std::lock_guard lock(state.mutex);
  state.masterOpenId = std::move(openId);
}

}  // namespace yx
