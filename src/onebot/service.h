// yunxiu-onebot: the game as a OneBot v11 service. It accepts implementations connecting to it
// (reverse WebSocket) and connects to those that serve (forward, reconnecting), reads their
// events, plays each message through the same routers, handlers and store as the plug-in, and
// answers with API calls on the connection the event came from. The data folder lives as the
// plug-in's does from Enable to Disable (service/served_folder.h).
//
// Threads: one network thread runs every connection; one game thread plays the events in the
// order they arrived (service/game_queue.h); the backup worker has its own.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "onebot/connection.h"
#include "onebot/service_options.h"
#include "service/game_queue.h"
#include "service/recent_events.h"
#include "service/repeating_timer.h"
#include "service/served_folder.h"
#include "service/service_log.h"
#include "service/stop_signals.h"

namespace yx::onebot {

class Listener;
class Connector;

// The welcome a new friend gets: OneBot has no markdown template or button keyboard.
inline constexpr std::string_view kFriendWelcomeText =
    "一起来玩修仙吖！\n"
    "欢迎来到云岫问道录的修仙世界\n"
    "发送【修炼】开始修仙，发送【菜单】查看全部指令，发送【领取补偿】领取修为与灵石";

// How long a delivered event is remembered, so that a second delivery is not played again.
inline constexpr std::chrono::minutes kRepeatWindow{5};
inline constexpr size_t kRepeatMemory = 200'000;
// How long the shut-down waits for the connections to close after the last reply.
inline constexpr std::chrono::seconds kCloseGrace{5};
// How often the log's counts are written and the settings files looked at between commands.
inline constexpr std::chrono::seconds kHousekeepingInterval{2};

class Service final : public ConnectionOwner {
 public:
  Service(ServiceOptions options, service::ServiceLog& log);
  ~Service() override;

  // Opens the data folder (creating it as the plug-in's Enable does) and the listening socket;
  // false, with the reason logged, when either cannot be had.
  bool Start();
  // The port listened on (the bound one when 0 was asked); 0 when not listening.
  uint16_t listeningPort() const { return listeningPort_; }
  // Connects, serves until a stop is requested (SIGINT, SIGTERM, RequestStop), then plays the
  // events already received, sends their replies, closes every connection with a close frame
  // and ends the data folder as Disable does.
  void Run();
  // Thread-safe; returns at once.
  void RequestStop();

  // ConnectionOwner, on the network thread.
  void OnFrame(const std::shared_ptr<Connection>& connection, std::string frame) override;
  void OnClosed(Connection& connection) override;
  std::chrono::milliseconds ReserveSend(const std::string& botId) override;
  bool PauseReading(const std::shared_ptr<Connection>& connection) override;
  service::ServiceLog& log() override { return log_; }

  // A connection whose handshake succeeded (from the listener or a connector).
  void Adopt(std::unique_ptr<WebSocket> ws, std::string name, std::string botId,
             std::function<void()> onClosed);
  bool stopping() const { return stopping_; }
  const ServiceOptions& options() const { return options_; }

 private:
  void Play(const std::shared_ptr<Connection>& connection, const GameMessage& message);
  void Welcome(const std::shared_ptr<Connection>& connection, const FriendAdded& friendAdded);
  // Hands a reply made on the game thread to the network thread: to the connection its event
  // came from, or, when that has ended, to another open connection of the same bot.
  void Deliver(std::weak_ptr<Connection> connection, std::string botId, OutgoingMessage message);
  // Whether an event with this key was not played already; a repeat is logged.
  bool FirstSighting(const std::shared_ptr<Connection>& connection, const std::string& key);
  void ResumeReading();
  void BeginStop();
  void CloseAll();
  void StopWhenAllClosed();

  ServiceOptions options_;
  service::ServiceLog& log_;
  service::ServedFolder folder_;

  asio::io_context io_;
  service::StopSignals signals_;
  asio::steady_timer closeDeadline_;
  std::shared_ptr<Listener> listener_;
  uint16_t listeningPort_ = 0;
  std::vector<std::shared_ptr<Connector>> connectors_;
  std::vector<std::weak_ptr<Connection>> connections_;
  // Held: a connection that reads nothing has no other owner while it writes nothing.
  std::vector<std::shared_ptr<Connection>> paused_;
  service::RepeatingTimer housekeeping_;
  service::RecentEvents recent_{kRepeatWindow, kRepeatMemory};
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> nextSend_;
  size_t refusedWhileStopping_ = 0;
  bool stopping_ = false;
  bool allClosing_ = false;

  service::GameQueue game_;
};

}  // namespace yx::onebot
