/*
 * Runs a door program from its command line to its exit code. The arguments, environment variables
 * and a file reader go into one request, from which the program makes a door, a help request or an
 * error. A door is started and then run until it is told to stop. RunDoor turns an escaping
 * exception into a message and an exit code.
 */
#include "service/door_main.h"

#include <cstdlib>

#include "platform/platform.h"

namespace yx::service {
namespace {

std::optional<std::string> ReadConfigFile(const std::string& path) {
  return platform::ReadWholeFile(path);
}

int RunDoorOrThrow(const DoorProgram& program, int argc, char** argv) {
  OptionsRequest request;
  request.arguments = platform::ProgramArguments(argc, argv);
  for (const std::string& name : program.variables) {
    // Unset variables stay out of the map, so they differ from ones set to empty text.
    if (const char* value = std::getenv(name.c_str())) request.variables[name] = value;
  }
  request.readFile = &ReadConfigFile;
  DoorMade made = program.make(request);
  if (std::holds_alternative<HelpRequested>(made)) {
    platform::WriteText(platform::OutputStream::kOut, program.usage());
    return kStopped;
  }
  if (const auto* error = std::get_if<OptionsError>(&made)) {
    platform::WriteText(platform::OutputStream::kError,
                        std::string(program.name) + ": " + error->message + "\n");
    return kWrongOptions;
  }
  platform::RaiseDescriptorLimit();
  Door& door = *std::get<std::unique_ptr<Door>>(made);
  if (!door.Start()) return kCannotStart;
  // The handler refers to the local door, so it is replaced by an empty one before this function
  // returns.
  platform::OnConsoleStop([&door] { door.RequestStop(); });
  door.Run();
  // The data folder is closed: a closed console window may end the process now.
  platform::OnConsoleStop({});
  platform::ConsoleStopFinished();
  return kStopped;
}

}  // namespace

int RunDoor(const DoorProgram& program, int argc, char** argv) {
  try {
    return RunDoorOrThrow(program, argc, argv);
  } catch (const std::exception& error) {
    // The door's destructors have closed the data folder by now.
    platform::WriteText(
        platform::OutputStream::kError,
        std::string(program.name) + ": stopped by an unexpected error: " + error.what() + "\n");
    return kCannotStart;
  }
}

}  // namespace yx::service
