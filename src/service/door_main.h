// What a service's main() does, the same for every door: reads the options (the help on
// standard output; a wrong option on standard error), starts the door, lets a closed console
// window ask it to stop as Ctrl+C does, runs it until it is stopped.
//
// Exit status: 0 after a requested stop, 1 when the service could not start (or an unexpected
// error ended it: no exception leaves main), 2 for wrong options. The soft limit on open
// descriptors is raised to the hard one first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "service/option_table.h"

namespace yx::service {

enum ExitStatus : int { kStopped = 0, kCannotStart = 1, kWrongOptions = 2 };

class Door {
 public:
  virtual ~Door() = default;
  // Opens the data folder and the door's sockets; false, with the reason logged, when not.
  virtual bool Start() = 0;
  // Serves until a stop is requested, then closes everything in order.
  virtual void Run() = 0;
  // Thread-safe; returns at once.
  virtual void RequestStop() = 0;
};

using DoorMade = std::variant<std::unique_ptr<Door>, HelpRequested, OptionsError>;

struct DoorProgram {
  std::string_view name;               // "yunxiu-onebot", for its messages
  std::vector<std::string> variables;  // the environment variables its options read
  std::function<std::string()> usage;  // the --help text
  std::function<DoorMade(const OptionsRequest&)> make;  // reads the options, makes the door
};

int RunDoor(const DoorProgram& program, int argc, char** argv);

}  // namespace yx::service
