// What the door benchmarks (bench_onebot, bench_qqbot) share: the figures of one load, their sum
// over callers, a table row, and the exports' turn at a group command beside the door. Needs the
// tests' recording host (tests/support/fake_host.cpp) in the benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/bench_support.h"
#include "host/exports.h"
#include "platform/platform.h"
#include "support/fake_host.h"

namespace yx::bench {

struct DoorFigures {
  std::vector<double> latencies;
  int replies = 0;
  int wrong = 0;  // lost, duplicated, or to the wrong group or message
};

inline DoorFigures Sum(const std::vector<DoorFigures>& each) {
  DoorFigures all;
  for (const DoorFigures& figures : each) {
    all.latencies.insert(all.latencies.end(), figures.latencies.begin(), figures.latencies.end());
    all.replies += figures.replies;
    all.wrong += figures.wrong;
  }
  return all;
}

// | door | callers | command | replies | wrong | p50 | p99 |, `width` the callers column's.
inline void PrintDoorRow(const char* door, int width, int callers, const std::string& command,
                         const DoorFigures& figures) {
  std::printf("| %-7s | %*d | %-4s | %7d | %5d | %6.3f | %6.3f |\n", door, width, callers,
              command.c_str(), figures.replies, figures.wrong, Percentile(figures.latencies, 0.5),
              Percentile(figures.latencies, 0.99));
  std::fflush(stdout);
}

// The exports play one group command as message `id` and must answer it once, quoting it.
inline void PlayGroupThroughExports(yx::test::FakeHost& host, const std::string& group,
                                    const std::string& user, const std::string& id,
                                    const std::string& command, DoorFigures& figures) {
  const std::string text = platform::Utf8ToGbk(command);
  host.ClearCalls();
  const Clock::time_point sent = Clock::now();
  onGroupMsg("", group.c_str(), user.c_str(), id.c_str(), text.c_str(), "", "");
  figures.latencies.push_back(MillisecondsSince(sent));
  const std::vector<yx::test::FakeHostCall> calls = host.CallsTo("发送群消息");
  if (calls.size() == 1 && calls[0].args[3] == id) {
    ++figures.replies;
  } else {
    ++figures.wrong;
  }
}

}  // namespace yx::bench
