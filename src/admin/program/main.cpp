// yunxiu-admin: the operator's program for the plug-in's data folder (admin_commands.h).
#include "admin/admin_commands.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  yx::admin::AdminOutput output;
  int status = yx::admin::RunAdmin(yx::platform::ProgramArguments(argc, argv), output);
  yx::platform::WriteText(yx::platform::OutputStream::kOut, output.out);
  yx::platform::WriteText(yx::platform::OutputStream::kError, output.error);
  return status;
}
