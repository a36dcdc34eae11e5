/*
 * Carries events from OneBot connections to the game and the replies back, across two threads. The
 * network thread runs io_ and looks after the connections, the pauses and the stop flags; OnFrame
 * sorts each frame there, drops repeats and posts the event to game_. The router runs on the game
 * thread, and Deliver posts each reply back to io_, so connections are used only on the network
 * thread. Start must succeed before Run, which blocks until the service stops. Stopping takes two
 * steps: BeginStop refuses new events, and CloseAll closes the connections once the game has
 * played those in hand.
 */
#include "onebot/service.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "onebot/connector.h"
#include "onebot/listener.h"
#include "onebot/onebot_sender.h"
#include "platform/platform.h"
#include "routing/router.h"
#include "store/store.h"

namespace yx::onebot {

Service::Service(ServiceOptions options, service::ServiceLog& log)
    : options_(std::move(options)),
      log_(log),
      folder_(options_.dataFolder, log),
      signals_(io_),
      closeDeadline_(io_),
      housekeeping_(io_, kHousekeepingInterval,
                    [this] {
                      log_.Flush();
                      // Posted and not called directly, because the events on the game thread use
                      // folder_ too.
                      game_.Post([this] { folder_.Refresh(); });
                    }),
      game_([this] { asio::post(io_, [this] { ResumeReading(); }); }) {}

// Also covers a service whose Start failed or that was never run. After a normal Run both calls
// come a second time. The game ends first, since its tasks use the folder.
Service::~Service() {
  game_.Finish();
  folder_.End();
}

// On false, what was already begun is left for the destructor to end.
bool Service::Start() {
  if (!folder_.Begin()) return false;
  if (options_.listen) {
    listener_ = std::make_shared<Listener>(io_, *this);
    std::string error;
    if (!listener_->Open(options_.listenHost, options_.listenPort, error)) {
      log_.Line(error);
      return false;
    }
    // Read back from the socket, so the line below names the port really bound.
    listeningPort_ = listener_->port();
  }
  std::string modes;
  if (options_.listen) {
    modes += " listening on " + options_.listenHost + ":" + std::to_string(listeningPort_);
  }
  for (const ForwardTarget& target : options_.connect) modes += " connecting to " + target.url;
  // Says only whether a token is set; the token itself stays out of the log.
  log_.Line("yunxiu-onebot started on the data folder " + folder_.path() + ";" + modes +
            (options_.token.empty() ? "; no access token" : "; access token required") +
            folder_.SettingsSummary());
  return true;
}

void Service::Run() {
  signals_.Watch(log_, [this] { BeginStop(); });
  housekeeping_.Start();
  if (listener_) listener_->Start();
  for (const ForwardTarget& target : options_.connect) {
    connectors_.push_back(std::make_shared<Connector>(io_, target, *this));
    connectors_.back()->Start();
  }
  // Blocks until StopWhenAllClosed or the close deadline stops io_. Replies posted after that are
  // not sent, as io_ is not run again.
  io_.run();

  game_.Finish();
  folder_.End();
  log_.Flush(true);
  log_.Line("yunxiu-onebot stopped");
}

// Only posts, so another thread may call it; the stop itself runs on the network thread.
void Service::RequestStop() {
  asio::post(io_, [this] {
    log_.Line("stopping");
    BeginStop();
  });
}

// Later calls do nothing, so a signal and RequestStop may both arrive. From here on OnFrame counts
// events instead of playing them, and the listener answers upgrades with 503.
void Service::BeginStop() {
  if (stopping_) return;
  stopping_ = true;
  signals_.Cancel();
  housekeeping_.Stop();
  if (listener_) listener_->Stop();
  for (const std::shared_ptr<Connector>& connector : connectors_) connector->Stop();
  // The events in hand are played first; their replies reach the network thread before this.
  game_.Post([this] { asio::post(io_, [this] { CloseAll(); }); });
}

// Runs behind the last replies in io_'s queue, so those reach their connections before the closing
// begins.
void Service::CloseAll() {
  allClosing_ = true;
  if (refusedWhileStopping_ > 0) {
    log_.Line(std::to_string(refusedWhileStopping_) + " events arrived while stopping; not played");
  }
  for (const std::weak_ptr<Connection>& weak : connections_) {
    if (const std::shared_ptr<Connection> connection = weak.lock()) connection->Close();
  }
  closeDeadline_.expires_after(kCloseGrace);
  closeDeadline_.async_wait([this](beast::error_code error) {
    // An error means StopWhenAllClosed cancelled the timer; only a real expiry forces the stop.
    if (!error) {
      log_.Line("connections did not close in time; stopping anyway");
      io_.stop();
    }
  });
  // With no connection open there is no OnClosed to end the run, so it is checked here once.
  StopWhenAllClosed();
}

void Service::Adopt(std::unique_ptr<WebSocket> ws, std::string name, std::string botId,
                    std::function<void()> onClosed) {
  auto connection = std::make_shared<Connection>(std::move(ws), std::move(name), std::move(botId),
                                                 *this, std::move(onClosed));
  // The list holds weak pointers and does not keep a connection alive.
  connections_.push_back(connection);
  connection->Start();
  // A handshake that was under way when the stop began still arrives here, and is closed at once.
  if (stopping_) connection->Close();
}

void Service::OnClosed(Connection& closed) {
  // Entries whose connection is already gone are removed along the way; left in, they would keep
  // the list from ever being empty and the stop would wait for its deadline.
  std::erase_if(connections_, [&closed](const std::weak_ptr<Connection>& weak) {
    const std::shared_ptr<Connection> connection = weak.lock();
    return !connection || connection.get() == &closed;
  });
  StopWhenAllClosed();
}

void Service::StopWhenAllClosed() {
  // Both conditions are needed: before CloseAll an empty list only means that no implementation is
  // connected at the moment.
  if (allClosing_ && connections_.empty()) {
    closeDeadline_.cancel();
    io_.stop();
  }
}

// Books the bot's next free slot and returns how long to wait for it. With an interval of 1000 ms,
// three replies at the same moment get 0, 1000 and 2000 ms. After an idle time the slot is now, so
// unused slots do not add up to a burst. Slots go by bot id, so connections of one bot share them.
std::chrono::milliseconds Service::ReserveSend(const std::string& botId) {
  if (options_.sendInterval.count() <= 0) return std::chrono::milliseconds(0);
  const auto now = std::chrono::steady_clock::now();
  auto& next = nextSend_[botId];
  const auto slot = std::max(now, next);
  next = slot + options_.sendInterval;
  return std::chrono::duration_cast<std::chrono::milliseconds>(slot - now);
}

// True means the caller must not read on until Resume is called. The list holds a shared_ptr,
// which keeps the connection alive while it waits.
bool Service::PauseReading(const std::shared_ptr<Connection>& connection) {
  if (!game_.Full()) return false;
  log_.Repeated("reading paused while the game catches up",
                connection->name() + ": reading paused while the game catches up (" +
                    std::to_string(service::kGameQueueBound) + " events waiting)");
  paused_.push_back(connection);
  return true;
}

void Service::ResumeReading() {
  // Emptied before the loop, so that a connection that pauses again during Resume joins a new list
  // and not the one being walked.
  std::vector<std::shared_ptr<Connection>> paused = std::move(paused_);
  paused_.clear();
  for (const std::shared_ptr<Connection>& connection : paused) connection->Resume();
}

bool Service::FirstSighting(const std::shared_ptr<Connection>& connection, const std::string& key) {
  // One record serves all connections and the key names none, so an event that reaches the service
  // over two connections of the same bot is played once.
  if (recent_.FirstSighting(key, std::chrono::steady_clock::now())) return true;
  log_.Repeated(connection->name() + ": dropped an event delivered again",
                connection->name() + ": dropped an event delivered again (" + key +
                    "); it was played when it first came");
  return false;
}

// Sorts a frame by its kind. NotGameInput matches no branch and is dropped without a log line.
// Answers and heartbeats are still handled while stopping, since replies may be on their way.
void Service::OnFrame(const std::shared_ptr<Connection>& connection, std::string frame) {
  IncomingFrame incoming = ReadIncomingFrame(frame);
  if (auto* bad = std::get_if<BadInput>(&incoming)) {
    // The frame's first bytes may be a player's words: shown only when verbose.
    log_.Repeated(connection->name() + ": skipped " + bad->reason,
                  connection->name() + ": skipped " + bad->reason + " (" +
                      std::to_string(frame.size()) + " bytes)" +
                      (log_.verbose() ? ": " + service::ServiceLog::Excerpt(frame) : ""));
    return;
  }
  if (auto* answer = std::get_if<ApiAnswer>(&incoming)) {
    connection->OnAnswer(*answer);
    return;
  }
  if (auto* heartbeat = std::get_if<Heartbeat>(&incoming)) {
    connection->NameBot(heartbeat->selfId);
    connection->OnHeartbeat(std::chrono::milliseconds(heartbeat->intervalMilliseconds));
    return;
  }
  if (auto* message = std::get_if<GameMessage>(&incoming)) {
    connection->NameBot(message->selfId);
    // Tested before FirstSighting, so that an event which is not played is not recorded as seen
    // either.
    if (stopping_) {
      ++refusedWhileStopping_;
      return;
    }
    // A message id 0 names no message, so it cannot tell a repeat. Ids are only unique
    // within a conversation (hashed or counted per group by some implementations).
    const std::string where = message->conversation == Conversation::kGroup
                                  ? ":g" + message->groupId
                                  : ":p" + message->userId;
    // For bot 10001, message 7 in group 20002 has the key "10001:g20002:m7", and message 7 from
    // user 30003 one-to-one has "10001:p30003:m7".
    if (message->messageId != "0" &&
        !FirstSighting(connection, message->selfId + where + ":m" + message->messageId)) {
      return;
    }
    Play(connection, *message);
    return;
  }
  if (auto* friendAdded = std::get_if<FriendAdded>(&incoming)) {
    connection->NameBot(friendAdded->selfId);
    if (stopping_) {
      ++refusedWhileStopping_;
      return;
    }
    if (!FirstSighting(connection, friendAdded->selfId + ":f" + friendAdded->userId + ":" +
                                       std::to_string(friendAdded->time))) {
      return;
    }
    Welcome(connection, *friendAdded);
  }
}

void Service::Play(const std::shared_ptr<Connection>& connection, const GameMessage& message) {
  // Players' words go to the log only when verbose.
  if (log_.verbose()) {
    log_.Line(connection->name() + ": " +
              (message.conversation == Conversation::kGroup ? "group " + message.groupId + " "
                                                            : std::string()) +
              "user " + message.userId + " message " + message.messageId + ": " + message.text);
  }
  // The task holds a copy of the message, since the caller's is gone by the time it runs, and a
  // weak pointer, so that a waiting event does not keep a closed connection alive.
  game_.Post(
      [this, weak = std::weak_ptr<Connection>(connection), message] {
        // Comes before the store and the master id are read, so that this event is played on the
        // refreshed folder.
        folder_.Refresh();
        OneBotSender sender([this, weak, botId = message.selfId](
                                OutgoingMessage reply) { Deliver(weak, botId, std::move(reply)); },
                            log_);
        const RouteContext context{IniStore::For(folder_.path()), folder_.masterOpenId(), sender};
        if (message.conversation == Conversation::kGroup) {
          RouteGroupMessage(context, message.groupId, message.userId, message.messageId,
                            message.text);
        } else {
          RouteDirectMessage(context, message.userId, message.messageId, message.text);
        }
      },
      message.text.size());
}

void Service::Welcome(const std::shared_ptr<Connection>& connection,
                      const FriendAdded& friendAdded) {
  // Through the game thread, so that it keeps its place among the replies to that user.
  game_.Post([this, weak = std::weak_ptr<Connection>(connection), friendAdded] {
    // The message id "0" makes ApiCallFrame leave out the reply segment, as there is no message to
    // quote.
    Deliver(weak, friendAdded.selfId,
            {Conversation::kPrivate, friendAdded.userId, "0", std::string(kFriendWelcomeText)});
  });
}

// Called on the game thread; the rest runs on the network thread, where connections may be used.
void Service::Deliver(std::weak_ptr<Connection> connection, std::string botId,
                      OutgoingMessage message) {
  asio::post(io_, [this, connection, botId = std::move(botId), message = std::move(message)] {
    std::shared_ptr<Connection> target = connection.lock();
    // The connection can have closed while the game was playing. Another open one of the same bot,
    // such as a reconnect, then takes the reply.
    if (!target || !target->open()) {
      for (const std::weak_ptr<Connection>& weak : connections_) {
        std::shared_ptr<Connection> other = weak.lock();
        if (other && other->open() && other->botId() == botId) {
          target = other;
          break;
        }
      }
    }
    if (!target) {
      log_.Repeated("replies not sent: no connection of bot " + botId + " is open",
                    std::string(ApiAction(message.conversation)) + " to " + message.target +
                        " not sent: no connection of bot " + botId + " is open");
      return;
    }
    target->Send(message);
  });
}

}  // namespace yx::onebot
