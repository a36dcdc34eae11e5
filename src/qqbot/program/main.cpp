// yunxiu-qqbot: the game as a bot of QQ's official platform (qqbot/qqbot_door.h), run as every
// service is (service/door_main.h).
#include <memory>
#include <variant>

#include "qqbot/qqbot_door.h"
#include "qqbot/qqbot_options.h"
#include "service/door_main.h"

namespace {

using namespace yx;

// Keeps the log and the door that writes to it together. The log must be declared first: the door
// takes it by reference, so it has to be built before the door and destroyed after it.
class ProgramDoor final : public service::Door {
 public:
  explicit ProgramDoor(const qqbot::QqbotOptions& options)
      : log_(options.verbose), door_(options, log_) {}

  bool Start() override { return door_.Start(); }
  void Run() override { door_.Run(); }
  void RequestStop() override { door_.RequestStop(); }

 private:
  service::ServiceLog log_;
  qqbot::QqbotDoor door_;
};

// Options make a door, an error is passed on to the caller, and the remaining outcome of parsing
// is taken as a request for help.
service::DoorMade MakeDoor(const service::OptionsRequest& request) {
  auto parsed = qqbot::ParseQqbotOptions(request);
  if (auto* options = std::get_if<qqbot::QqbotOptions>(&parsed)) {
    return std::make_unique<ProgramDoor>(*options);
  }
  if (auto* error = std::get_if<service::OptionsError>(&parsed)) return std::move(*error);
  return service::HelpRequested{};
}

}  // namespace

int main(int argc, char** argv) {
  return service::RunDoor(
      {qqbot::kProgram, {std::string(qqbot::kSecretVariable)}, &qqbot::QqbotUsage, &MakeDoor}, argc,
      argv);
}
