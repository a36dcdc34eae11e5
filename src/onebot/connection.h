// One WebSocket connection to a OneBot v11 implementation, in either mode, after its
// handshake: it reads frames (text frames up to kFrameLimit go to the service; binary frames
// and larger ones are skipped with one log line each), keeps one write outstanding and queues
// the rest, so that replies leave in the order they were made, matches each API call's answer
// to its echo (a failed answer or none within kAnswerTimeout is logged, never sent again),
// closes itself when the implementation's heartbeats stop for three intervals, and paces its
// sends as the service says.
//
// Nothing it holds grows without bound: past kQueuedBytesLimit of replies waiting for a peer
// that reads none, and when a close or a missed heartbeat finds a write that does not end, the
// socket is dropped (the replies are logged as not sent; their commands were saved). While
// the game queue is full, reading pauses (the peer's own socket buffers hold the rest), and
// that pause never counts against the heartbeat.
//
// Lives on the service's network thread: every member function must be called there.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "onebot/incoming_frame.h"
#include "onebot/outgoing_message.h"
#include "onebot/websocket.h"
#include "service/service_log.h"

namespace yx::onebot {

inline constexpr std::chrono::seconds kAnswerTimeout{10};
inline constexpr int kMissedHeartbeats = 3;
inline constexpr size_t kQueuedBytesLimit = 4 << 20;
// How long a close may wait for the write under way.
inline constexpr std::chrono::seconds kCloseDeadline{10};

class Connection;

// What a connection needs of the service.
class ConnectionOwner {
 public:
  virtual ~ConnectionOwner() = default;
  // A whole text frame within the limit.
  virtual void OnFrame(const std::shared_ptr<Connection>& connection, std::string frame) = 0;
  // The connection has ended; called once.
  virtual void OnClosed(Connection& connection) = 0;
  // How long the next send of `botId` must wait (the pacing setting); reserves its slot.
  virtual std::chrono::milliseconds ReserveSend(const std::string& botId) = 0;
  // True when the connection should read no more until Resume(): the game is behind. The
  // owner then calls Resume once there is room.
  virtual bool PauseReading(const std::shared_ptr<Connection>& connection) = 0;
  virtual service::ServiceLog& log() = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // `name` says in the log which connection this is; `botId` is the X-Self-ID header's bot
  // (empty until the first event names one). `onClosed` runs once when it has ended.
  Connection(std::unique_ptr<WebSocket> ws, std::string name, std::string botId,
             ConnectionOwner& owner, std::function<void()> onClosed);

  void Start();
  // Queues one API call.
  void Send(const OutgoingMessage& message);
  void OnAnswer(const ApiAnswer& answer);
  // A heartbeat announced the interval of the next one (0: none announced).
  void OnHeartbeat(std::chrono::milliseconds interval);
  // Sends what is queued, then a close frame; the read side ends when the peer answers it.
  void Close();
  // Reads again after PauseReading.
  void Resume();

  const std::string& name() const { return name_; }
  const std::string& botId() const { return botId_; }
  void NameBot(const std::string& botId) {
    if (botId_.empty()) botId_ = botId;
  }
  bool open() const { return !ended_ && !closing_; }

 private:
  struct QueuedCall {
    std::string frame;
    std::string echo;
    std::string description;  // "send_group_msg to group 123", for the log
  };
  struct PendingAnswer {
    std::unique_ptr<asio::steady_timer> timer;
    std::string description;
  };

  void ReadSome();
  void OnRead(beast::error_code error, size_t bytes);
  void WriteNext();
  void WriteFront();
  void StartClose();
  void ArmHeartbeat();
  void End(const std::string& why);

  std::unique_ptr<WebSocket> ws_;
  std::string name_;
  std::string botId_;
  ConnectionOwner& owner_;
  std::function<void()> onClosed_;

  beast::flat_buffer readBuffer_;
  size_t messageBytes_ = 0;
  bool oversized_ = false;

  std::deque<QueuedCall> queue_;
  size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool paused_ = false;
  asio::steady_timer paceTimer_;
  uint64_t nextEcho_ = 1;
  std::unordered_map<std::string, PendingAnswer> pending_;

  asio::steady_timer heartbeatTimer_;
  std::chrono::milliseconds heartbeatInterval_{0};
  asio::steady_timer closeTimer_;
  bool closing_ = false;
  bool closeStarted_ = false;
  bool ended_ = false;
};

}  // namespace yx::onebot
