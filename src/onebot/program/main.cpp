// yunxiu-onebot: the game as a OneBot v11 service (onebot/service.h), run as every service is
// (service/door_main.h).
#include <memory>
#include <variant>

#include "onebot/service.h"
#include "onebot/service_options.h"
#include "service/door_main.h"

namespace {

using namespace yx;

// Fits the service to the Door interface by passing each call straight on, and owns the log the
// service writes to.
class OneBotDoor final : public service::Door {
 public:
  explicit OneBotDoor(const onebot::ServiceOptions& options)
      : log_(options.verbose), service_(options, log_) {}

  bool Start() override { return service_.Start(); }
  void Run() override { service_.Run(); }
  void RequestStop() override { service_.RequestStop(); }

 private:
  // Declared before service_, which is built with it: members are destroyed in reverse order, so
  // the log outlives the service.
  service::ServiceLog log_;
  onebot::Service service_;
};

// Turns the outcomes of parsing into a DoorMade: options become a door that is not yet started, an
// error is handed on, and what remains means help was requested.
service::DoorMade MakeDoor(const service::OptionsRequest& request) {
  auto parsed = onebot::ParseServiceOptions(request);
  if (auto* options = std::get_if<onebot::ServiceOptions>(&parsed)) {
    return std::make_unique<OneBotDoor>(*options);
  }
  if (auto* error = std::get_if<service::OptionsError>(&parsed)) return std::move(*error);
  return service::HelpRequested{};
}

}  // namespace

int main(int argc, char** argv) {
  return service::RunDoor({"yunxiu-onebot",
                           {std::string(onebot::kTokenVariable)},
                           [] { return onebot::UsageText(); },
                           &MakeDoor},
                          argc, argv);
}
