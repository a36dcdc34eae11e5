// What the benchmarks share: percentiles, folder paths as UTF-8 text, their players' open ids, a
// host that only keeps the last reply, folder files written directly, and the clock they read.
//
// A folder, not a tool: it has no CMakeLists.txt of its own; a benchmark adds the tools folder
// to its include path and includes "bench_support/bench_support.h".
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "routing/host_sender.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The sample at `share` (0.5 the median, 0.99 the 99th percentile); 0 for none.
inline double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(at, samples.size() - 1)];
}

// A path as the store takes it: UTF-8 with "/".
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Player 1 is the master "boss"; the others are "player-<id>".
inline std::string OpenIdOf(int id) { return id == 1 ? "boss" : "player-" + std::to_string(id); }

// The host's side of the router, answering nothing but keeping the last group reply.
class SilentHost final : public HostSender {
 public:
  void SendGroupText(const std::string&, const std::string& text, const std::string&) override {
    lastReply = text;
  }
  void SendDirectText(const std::string&, const std::string&, const std::string&) override {}
  void SendDirectMarkdown(const std::string&, const std::string&, const std::vector<std::string>&,
                          const std::string&) override {}
  void AnswerInteraction(const std::string&, int32_t) override {}
  void Log(const std::string&) override {}
  std::string lastReply;
};

// A data file written directly, in GBK as the plug-in stores it: registering a hundred thousand
// senders one message at a time would take far longer than the figures measured. `folder` may
// end in "/". Stops the benchmark when the file cannot be written.
inline void WriteDataFile(const std::string& folder, std::string_view name,
                          const std::string& utf8) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  if (!platform::ReplaceWholeFile(path, platform::Utf8ToGbk(utf8))) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    std::exit(1);
  }
}

// Players 1 .. count with the open ids `openIdOf(0 .. count - 1)`, registered, none of whom has
// practised, written straight into the folder's id, cultivation and stone files.
inline void PopulateUnpractised(const std::string& folder, int count,
                                const std::function<std::string(int)>& openIdOf) {
  platform::CreateDirectories(folder + "/修仙设置");
  std::string ids = "[修仙ID]\r\n";
  std::string points = "[修为]\r\n";
  std::string stones = "[灵石]\r\n";
  for (int i = 0; i < count; ++i) {
    ids += openIdOf(i) + "=" + std::to_string(i + 1) + "\r\n";
    points += std::to_string(i + 1) + "=0\r\n";
    stones += std::to_string(i + 1) + "=0\r\n";
  }
  ids += "[当前ID数]\r\n当前ID数=" + std::to_string(count) + "\r\n";
  WriteDataFile(folder, files::kIds, ids);
  WriteDataFile(folder, files::kCultivation, points);
  WriteDataFile(folder, files::kStones, stones);
}

}  // namespace yx::bench
