// A data folder for the operator's program, written file by file as GBK text, and a way to run
// the program's command line on it. Shared by the admin tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "admin/admin_commands.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace yx::test {

struct AdminRun {
  int status = -1;
  std::string out;
  std::string error;
};

class AdminTest : public ::testing::Test {
 protected:
  static constexpr const char* kDataName = "插件数据/云岫问道录/";

  AdminTest() { temp_.MakeDirectory(std::string(kDataName) + "修仙设置"); }

  // `utf8` is the file's text with "\r\n" line ends, stored in GBK like the plug-in's files.
  void WriteData(std::string_view relative, std::string_view utf8) const {
    temp_.WriteFile(std::string(kDataName) + std::string(relative), platform::Utf8ToGbk(utf8));
  }
  std::string DataFolder() const { return temp_.PathOf(kDataName); }

  AdminRun Run(std::vector<std::string> arguments) const {
    admin::AdminOutput output;
    AdminRun run;
    run.status = admin::RunAdmin(arguments, output);
    run.out = output.out;
    run.error = output.error;
    return run;
  }

  TempDir temp_;
};

}  // namespace yx::test
