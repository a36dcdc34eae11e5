// The service's log takes players' texts (with --verbose): a CR or LF in one must not start a
// line of its own that reads like the service's, nor an ESC reach the terminal.
#include "service/service_log.h"

#include <gtest/gtest.h>

#include <string>

namespace yx::service {
namespace {

class CapturedLog final : public ServiceLog {
 public:
  CapturedLog() : ServiceLog(true) {}
  std::string written;

 protected:
  void Write(const std::string& line) override { written += line; }
};

TEST(ServiceLogTest, AControlCharacterInAPlayersTextIsShownEscaped) {
  CapturedLog log;
  log.Line("user 1 message 2: 修炼\r\n2024-10-07 12:00:00.000 forged\x1b[2J");
  const std::string& line = log.written;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos);
  EXPECT_NE(line.find("修炼\\x0d\\x0a2024-10-07 12:00:00.000 forged\\x1b[2J"), std::string::npos)
      << line;
}

}  // namespace
}  // namespace yx::service
