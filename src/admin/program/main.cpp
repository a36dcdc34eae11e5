// yunxiu-admin: the operator's program for the plug-in's data folder (admin_commands.h), and
// its console in a browser (web/web_command.h), which serves until it is stopped.
#include "admin/admin_commands.h"
#include "platform/platform.h"
#include "web/web_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = yx::platform::ProgramArguments(argc, argv);
  if (!arguments.empty() && arguments[0] == "web") return yx::web::RunWebCommand(arguments);
  yx::admin::AdminOutput output;
  int status = yx::admin::RunAdmin(arguments, output);
  yx::platform::WriteText(yx::platform::OutputStream::kOut, output.out);
  yx::platform::WriteText(yx::platform::OutputStream::kError, output.error);
  return status;
}
