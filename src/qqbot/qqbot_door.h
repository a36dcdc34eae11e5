// yunxiu-qqbot: the game as a bot of QQ's official platform. The platform posts every event to
// the webhook; each request's signature is checked before anything else, the event
// acknowledged at once ({"op":12}) and played through the same routers, handlers and store as
// the plug-in; the replies go back as passive OpenAPI calls. The data folder lives as the
// plug-in's does from Enable to Disable (service/served_folder.h), so a plug-in's folder, whose
// openids are the platform's, carries over as it is.
//
// Threads: one network thread runs the webhook; one game thread plays the events in the order
// they arrived (service/game_queue.h); the API lanes make the calls (qqbot/api_lanes.h); the
// backup worker has its own.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "qqbot/api_lanes.h"
#include "qqbot/bot_key.h"
#include "qqbot/callback.h"
#include "qqbot/qqbot_options.h"
#include "qqbot/token_source.h"
#include "qqbot/webhook_server.h"
#include "service/door_main.h"
#include "service/game_queue.h"
#include "service/recent_events.h"
#include "service/repeating_timer.h"
#include "service/served_folder.h"
#include "service/service_log.h"
#include "service/stop_signals.h"

namespace yx::qqbot {

// How far a callback's signed timestamp may be from this machine's clock: farther, it is a
// captured callback sent again.
inline constexpr std::chrono::minutes kTimestampTolerance{5};
// How long a delivered event is remembered, so that a second delivery is not played again.
inline constexpr std::chrono::minutes kRepeatWindow{5};
inline constexpr size_t kRepeatMemory = 200'000;
// How often the log's counts of repeated lines are written and the settings files looked at.
inline constexpr std::chrono::seconds kHousekeepingInterval{2};

class QqbotDoor final : public service::Door {
 public:
  using WallClock = std::function<int64_t()>;  // seconds since 1970
  QqbotDoor(QqbotOptions options, service::ServiceLog& log, WallClock now = {});
  ~QqbotDoor() override;

  bool Start() override;
  // Serves until a stop is requested (SIGINT, SIGTERM, RequestStop), then plays the events
  // already acknowledged, makes their API calls and ends the data folder as Disable does.
  void Run() override;
  void RequestStop() override;

  uint16_t listeningPort() const { return server_.port(); }

  // One request to the webhook, on the network thread.
  WebhookAnswer Handle(const WebhookRequest& request);

 private:
  WebhookAnswer Refuse(int status, const std::string& why);
  void Skip(const std::string& why);
  void Play(const ChatMessage& message);
  void Play(const PlatformEvent& event);
  void BeginStop();

  QqbotOptions options_;
  service::ServiceLog& log_;
  WallClock now_;
  service::ServedFolder folder_;
  std::unique_ptr<BotKey> key_;
  std::unique_ptr<TokenSource> tokens_;
  std::unique_ptr<ApiLanes> lanes_;

  boost::asio::io_context io_;
  service::StopSignals signals_;
  WebhookServer server_;
  service::RepeatingTimer housekeeping_;
  service::RecentEvents recent_{kRepeatWindow, kRepeatMemory};
  bool stopping_ = false;

  service::GameQueue game_;
};

}  // namespace yx::qqbot
