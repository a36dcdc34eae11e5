// A service log whose lines go nowhere, for the door tests and benchmarks that check replies and
// files rather than the log.
#pragma once

#include <string>

#include "service/service_log.h"

namespace yx::test {

class QuietLog final : public service::ServiceLog {
 public:
  QuietLog() : ServiceLog(false) {}

 protected:
  void Write(const std::string&) override {}
};

}  // namespace yx::test
