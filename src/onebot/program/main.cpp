// yunxiu-onebot: the game as a OneBot v11 service (onebot/service.h). Exit status 0 after a
// requested stop, 1 when the service could not start, 2 for wrong options.
#include <cstdlib>
#include <variant>

#include "onebot/service.h"
#include "onebot/service_options.h"
#include "platform/platform.h"

namespace {

std::optional<std::string> ReadConfigFile(const std::string& path) {
  return yx::platform::ReadWholeFile(path);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace yx::onebot;
  OptionsRequest request;
  request.arguments = yx::platform::ProgramArguments(argc, argv);
  if (const char* token = std::getenv(std::string(kTokenVariable).c_str())) {
    request.tokenVariable = token;
  }
  request.readFile = &ReadConfigFile;
  auto parsed = ParseServiceOptions(request);
  if (std::holds_alternative<HelpRequested>(parsed)) {
    yx::platform::WriteText(yx::platform::OutputStream::kOut, kUsageText);
    return 0;
  }
  if (const auto* error = std::get_if<OptionsError>(&parsed)) {
    yx::platform::WriteText(yx::platform::OutputStream::kError,
                            "yunxiu-onebot: " + error->message + "\n");
    return 2;
  }
  const ServiceOptions& options = std::get<ServiceOptions>(parsed);
  ServiceLog log(options.verbose);
  Service service(options, log);
  if (!service.Start()) return 1;
  yx::platform::OnConsoleStop([&service] { service.RequestStop(); });
  service.Run();
  // The data folder is closed: a closed console window may end the process now.
  yx::platform::OnConsoleStop({});
  yx::platform::ConsoleStopFinished();
  return 0;
}
