/*
 * Runs the read loop, the write queue and the shutdown of one WebSocket. OnRead gathers pieces
 * into a frame, hands it to the owner and starts the next read unless the owner asks for a pause.
 * Send queues a call, and WriteNext and WriteFront pass the calls on one at a time, each completed
 * write leading to the next. Close is the orderly way out and drains the queue first; End is the
 * abrupt one, used by failed reads and writes and by expired timers. The flags ended_, closing_,
 * closeStarted_, writing_ and paused_ decide which steps may still run.
 */
#include "onebot/connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace yx::onebot {
namespace {

// Frames are read in pieces of at most this, so that a huge one never sits in memory whole.
constexpr size_t kReadPiece = 64 * 1024;

// A reply's text for a verbose log line: one line, the line breaks shown as "\n".
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  return line;
}

std::string Describe(const OutgoingMessage& message) {
  std::string text(ApiAction(message.conversation));
  text += message.conversation == Conversation::kGroup ? " to group " : " to user ";
  text += message.target;
  if (message.replyTo != "0") text += " answering message " + message.replyTo;
  return text;
}

}  // namespace

// The timers take the executor from the member ws_, since the parameter has been moved from. This
// relies on ws_ being declared before them, as members are initialized in the order of
// declaration.
Connection::Connection(std::unique_ptr<WebSocket> ws, std::string name, std::string botId,
                       ConnectionOwner& owner, std::function<void()> onClosed)
    : ws_(std::move(ws)),
      name_(std::move(name)),
      botId_(std::move(botId)),
      owner_(owner),
      onClosed_(std::move(onClosed)),
      paceTimer_(ws_->get_executor()),
      heartbeatTimer_(ws_->get_executor()),
      closeTimer_(ws_->get_executor()) {}

void Connection::Start() { ReadSome(); }

// The handler holds a shared_ptr to the connection, so the object outlives the pending read.
// shared_from_this needs a shared_ptr to own the connection before Start is called.
void Connection::ReadSome() {
  ws_->async_read_some(readBuffer_, kReadPiece,
                       [self = shared_from_this()](beast::error_code error, size_t bytes) {
                         self->OnRead(error, bytes);
                       });
}

void Connection::OnRead(beast::error_code error, size_t bytes) {
  if (error) {
    if (error == websocket::error::closed) {
      const websocket::close_reason& reason = ws_->reason();
      End("closed (code " + std::to_string(reason.code) +
          (reason.reason.empty() ? "" : ", " + std::string(reason.reason.c_str())) + ")");
    } else {
      End("disconnected: " + service::ErrorText(error));
    }
    return;
  }
  // Counts the bytes of the whole frame, dropped ones included, since the buffer is emptied on
  // every piece once the limit is passed. The log line below can thus give the full size.
  messageBytes_ += bytes;
  if (messageBytes_ > kFrameLimit) {
    oversized_ = true;
    readBuffer_.clear();  // the rest of this frame is read and dropped
  }
  if (ws_->is_message_done()) {
    if (oversized_) {
      owner_.log().Line(name_ + ": skipped a frame of " + std::to_string(messageBytes_) +
                        " bytes (over the limit of " + std::to_string(kFrameLimit) + ")");
    } else if (!ws_->got_text()) {
      owner_.log().Line(name_ + ": skipped a binary frame of " + std::to_string(messageBytes_) +
                        " bytes");
    } else if (!ended_) {
      owner_.OnFrame(shared_from_this(), beast::buffers_to_string(readBuffer_.data()));
    }
    readBuffer_.clear();
    messageBytes_ = 0;
    oversized_ = false;
    // Asked only between frames, so a pause does not leave half a frame in the buffer. No new read
    // is started here; Resume has to do that.
    if (!ended_ && owner_.PauseReading(shared_from_this())) {
      paused_ = true;
      heartbeatTimer_.cancel();
      return;
    }
  }
  ReadSome();
}

void Connection::Resume() {
  if (!paused_ || ended_) return;
  paused_ = false;
  if (!closing_) ArmHeartbeat();  // the pause was ours: the peer's interval starts again
  ReadSome();
}

void Connection::Send(const OutgoingMessage& message) {
  // After Close but before StartClose a reply is still accepted, because WriteNext sends
  // everything queued before it starts the close.
  if (ended_ || closeStarted_) {
    owner_.log().Repeated(
        name_ + ": replies not sent: the connection has closed",
        name_ + ": " + Describe(message) + " not sent: the connection has closed");
    return;
  }
  QueuedCall call;
  call.echo = "yx-" + std::to_string(nextEcho_++);
  call.frame = ApiCallFrame(message, call.echo);
  call.description = Describe(message);
  if (owner_.log().verbose()) {
    owner_.log().Line(name_ + ": " + call.description + ": " + OneLine(message.text));
  }
  // The frame being written counts too, as its bytes leave queuedBytes_ only on completion. With
  // 4,194,000 bytes waiting, a 304-byte frame just fits the limit of 4,194,304 and a 305-byte one
  // drops the connection. The call is queued first so that End counts it among the replies not
  // sent.
  if (queuedBytes_ + call.frame.size() > kQueuedBytesLimit) {
    queue_.push_back(std::move(call));
    End("dropped: the implementation reads no replies (" + std::to_string(queuedBytes_) +
        " bytes waiting)");
    return;
  }
  queuedBytes_ += call.frame.size();
  queue_.push_back(std::move(call));
  if (!writing_) WriteNext();
}

void Connection::WriteNext() {
  if (ended_) return;
  if (queue_.empty()) {
    writing_ = false;
    if (closing_) StartClose();
    return;
  }
  // Set before the pacing wait, so a Send during that wait only queues its call and does not
  // reserve another slot or start a second write.
  writing_ = true;
  const std::chrono::milliseconds wait = owner_.ReserveSend(botId_);
  if (wait.count() <= 0) {
    WriteFront();
    return;
  }
  paceTimer_.expires_after(wait);
  paceTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (!error) self->WriteFront();
  });
}

void Connection::WriteFront() {
  if (ended_) return;
  QueuedCall& call = queue_.front();
  // Registered before the write: the answer may be read before the write's own completion.
  PendingAnswer& pending = pending_[call.echo];
  pending.description = call.description;
  // The ten seconds run from here and so include the write itself. An answer that comes later
  // finds no entry, and OnAnswer ignores it.
  pending.timer = std::make_unique<asio::steady_timer>(ws_->get_executor(), kAnswerTimeout);
  pending.timer->async_wait([self = shared_from_this(), echo = call.echo](beast::error_code error) {
    if (error) return;
    const auto found = self->pending_.find(echo);
    if (found == self->pending_.end()) return;
    self->owner_.log().Repeated(self->name_ + ": API calls with no answer",
                                self->name_ + ": " + found->second.description +
                                    ": no answer within " + std::to_string(kAnswerTimeout.count()) +
                                    " s (retcode unknown); not sent again");
    self->pending_.erase(found);
  });
  ws_->text(true);
  // The buffer points at the string inside the queue's front element. Adding to the back of a
  // deque leaves references to its elements valid, so Send may queue more while this write runs.
  ws_->async_write(asio::buffer(call.frame),
                   [self = shared_from_this()](beast::error_code error, size_t) {
                     if (error) {
                       self->End("write failed: " + service::ErrorText(error));
                       return;
                     }
                     self->queuedBytes_ -= self->queue_.front().frame.size();
                     self->queue_.pop_front();
                     self->WriteNext();
                   });
}

void Connection::OnAnswer(const ApiAnswer& answer) {
  const auto found = pending_.find(answer.echo);
  if (found == pending_.end()) return;  // not ours: another program's call on this connection
  if (!answer.ok) {
    owner_.log().Repeated(
        name_ + ": API calls failed with retcode " + std::to_string(answer.retcode),
        name_ + ": " + found->second.description + " failed: retcode " +
            std::to_string(answer.retcode) +
            (answer.wording.empty() ? "" : " (" + answer.wording + ")") + "; not sent again");
  }
  found->second.timer->cancel();
  pending_.erase(found);
}

void Connection::OnHeartbeat(std::chrono::milliseconds interval) {
  if (interval.count() <= 0 || ended_) return;
  heartbeatInterval_ = interval;
  ArmHeartbeat();
}

void Connection::ArmHeartbeat() {
  if (heartbeatInterval_.count() <= 0) return;
  // Setting a new expiry cancels the wait before it, so each heartbeat restarts the count: an
  // interval of 5000 ms allows 15 s of silence.
  heartbeatTimer_.expires_after(heartbeatInterval_ * kMissedHeartbeats);
  heartbeatTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    // A wait that had already run out when the pause cancelled the timer still arrives without an
    // error, hence the test of paused_.
    if (error || self->ended_ || self->paused_) return;
    const std::string missed = "no heartbeat for " + std::to_string(kMissedHeartbeats) +
                               " intervals of " + std::to_string(self->heartbeatInterval_.count()) +
                               " ms";
    if (self->writing_) {
      // A peer that stopped beating and reading would keep the write, and the close, waiting.
      self->End("dropped: " + missed + " and a write that does not end");
      return;
    }
    self->owner_.log().Line(self->name_ + ": " + missed + "; closing");
    self->Close();
  });
}

void Connection::Close() {
  if (ended_ || closing_) return;
  closing_ = true;
  heartbeatTimer_.cancel();
  // The deadline covers the draining of the queue as well as the closing handshake, as both depend
  // on the peer.
  closeTimer_.expires_after(kCloseDeadline);
  closeTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error || self->ended_) return;
    self->End("dropped: the close did not end within " + std::to_string(kCloseDeadline.count()) +
              " s");
  });
  if (!writing_) StartClose();
}

void Connection::StartClose() {
  if (closeStarted_ || ended_) return;
  closeStarted_ = true;
  ws_->async_close(websocket::close_code::going_away,
                   [self = shared_from_this()](beast::error_code error) {
                     // The read side ends with "closed" once the peer answered; a failed close
                     // ends the connection here.
                     if (error) self->End("closed: " + service::ErrorText(error));
                   });
}

void Connection::End(const std::string& why) {
  if (ended_) return;
  // Set first: the handlers of the cancelled timers and of the closed socket, or the callbacks
  // below, may lead to End again, which must then do nothing.
  ended_ = true;
  owner_.log().Line(name_ + ": " + why);
  if (!pending_.empty()) {
    owner_.log().Line(name_ + ": " + std::to_string(pending_.size()) +
                      " API calls had no answer before the connection ended; not sent again");
  }
  for (auto& [echo, pending] : pending_) pending.timer->cancel();
  pending_.clear();
  if (!queue_.empty()) {
    owner_.log().Line(name_ + ": " + std::to_string(queue_.size()) +
                      " replies not sent: the connection ended");
    queue_.clear();
    queuedBytes_ = 0;
  }
  paceTimer_.cancel();
  heartbeatTimer_.cancel();
  closeTimer_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(*ws_).socket().close(ignored);
  owner_.OnClosed(*this);
  if (onClosed_) onClosed_();
}

}  // namespace yx::onebot
