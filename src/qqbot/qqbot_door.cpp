/*
 * Joins the webhook server, the game queue and the API lanes into one service. Start makes the
 * key, the token source and the lanes and opens the port; Run, which needs a successful Start,
 * then drives the network loop until a stop. Handle checks a callback, drops repeats and queues a
 * Play job, so the platform is answered without waiting for the game; the job's replies go to the
 * lanes. Shutdown goes from server to game to lanes to folder, because each may still have work
 * for the next.
 */
#include "qqbot/qqbot_door.h"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "qqbot/qqbot_sender.h"
#include "routing/router.h"
#include "service/host_port.h"
#include "store/store.h"

namespace yx::qqbot {
namespace {

// Sent for skipped and repeated events as well as played ones, since an event left unacknowledged
// would be delivered again.
constexpr std::string_view kAcknowledged = R"({"op":12})";

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Text that is not an acceptable number gives nullopt, which Handle refuses just like a missing
// signature.
std::optional<int64_t> Seconds(const std::string& text) {
  const std::optional<uint64_t> value = service::DecimalNumber(text, 1ULL << 40);
  if (!value) return std::nullopt;
  return static_cast<int64_t>(*value);
}

}  // namespace

// Without a clock from the caller the system's is used. The folder is built from options_ and not
// from the parameter, which has been moved from by then.
QqbotDoor::QqbotDoor(QqbotOptions options, service::ServiceLog& log, WallClock now)
    : options_(std::move(options)),
      log_(log),
      now_(now ? std::move(now) : WallClock(&SystemSeconds)),
      folder_(options_.dataFolder, log),
      signals_(io_),
      server_(
          io_, [this](const WebhookRequest& request) { return Handle(request); },
          [this](const std::string& why) { Skip(why); }),
      housekeeping_(io_, kHousekeepingInterval, [this] {
        log_.Flush();
        // Queued and not called directly, so that the refresh takes its turn with the events that
        // use the folder.
        game_.Post([this] { folder_.Refresh(); });
      }) {}

// Covers a Start that failed or a Run that was not called; lanes_ is still null if Start stopped
// early. The game ends first because its jobs post to the lanes.
QqbotDoor::~QqbotDoor() {
  game_.Finish();
  if (lanes_) lanes_->Finish();
  folder_.End();
}

// Stops at the first step that fails and returns false; whatever was begun by then is ended by the
// destructor.
bool QqbotDoor::Start() {
  key_ = BotKey::FromSecret(options_.secret);
  if (!key_) {
    log_.Line("the bot's secret cannot make a signing key");
    return false;
  }
  if (!options_.caFile.empty() && !kTakesCaFile) {
    log_.Line(
        "--ca-file works on Linux only; on Windows import the certificate authority into "
        "the system's certificate store");
    return false;
  }
  if (!folder_.Begin()) return false;
  std::optional<Origin> tokenOrigin = ParseOrigin(options_.tokenUrl);
  std::optional<Origin> apiOrigin = ParseOrigin(options_.apiBase);
  if (!tokenOrigin || !apiOrigin) {
    log_.Line("the token URL or the API base is not an http(s) URL");
    return false;
  }
  // The token URL is one request target; its path is not a base under which calls go.
  const std::string tokenTarget = tokenOrigin->basePath.empty() ? "/" : tokenOrigin->basePath;
  // The client puts the base path before each target, so leaving it here would ask for
  // "/token/token" when the URL's path is "/token".
  tokenOrigin->basePath.clear();
  tokens_ = std::make_unique<TokenSource>(*tokenOrigin, tokenTarget, options_.caFile,
                                          options_.appId, options_.secret,
                                          [this](const std::string& line) { log_.Line(line); });
  // The lanes keep a reference to the token source, which must therefore be made first and outlive
  // them.
  lanes_ = std::make_unique<ApiLanes>(*apiOrigin, options_.caFile, *tokens_, log_);
  std::string error;
  // Before Open, so that the port is not opened when the certificate or key cannot be used.
  if (!options_.certFile.empty() && !server_.UseTls(options_.certFile, options_.keyFile, error)) {
    log_.Line(error);
    return false;
  }
  if (!server_.Open(options_.listenHost, options_.listenPort, error)) {
    log_.Line(error);
    return false;
  }
  // Fetched now, so that a wrong AppID or secret shows at start-up rather than at the first
  // reply; the service still starts, as the token URL may come back.
  const bool tokenHad = tokens_->Current().has_value();
  log_.Line(std::string(kProgram) + " started on the data folder " + folder_.path() + "; app " +
            options_.appId + "; " + (options_.certFile.empty() ? "HTTP" : "HTTPS") +
            " callbacks on " + options_.listenHost + ":" + std::to_string(server_.port()) +
            options_.path + "; API " + options_.apiBase +
            (tokenHad ? "" : "; no access token yet") + folder_.SettingsSummary());
  return true;
}

void QqbotDoor::Run() {
  signals_.Watch(log_, [this] { BeginStop(); });
  housekeeping_.Start();
  server_.Start();
  // Blocks until the job queued by BeginStop has stopped io_.
  io_.run();
  game_.Finish();
  lanes_->Finish();
  folder_.End();
  log_.Flush(/*all=*/true);
  log_.Line(std::string(kProgram) + " stopped");
}

void QqbotDoor::RequestStop() {
  // Posted, so that BeginStop runs in the network loop whichever thread asks for the stop.
  boost::asio::post(io_, [this] {
    log_.Line("stopping");
    BeginStop();
  });
}

void QqbotDoor::BeginStop() {
  // A signal and RequestStop may both ask; the second request does nothing.
  if (stopping_) return;
  stopping_ = true;
  signals_.Cancel();
  housekeeping_.Stop();
  server_.Stop();
  // The events acknowledged are played first; then the network thread ends, and Run makes
  // their calls.
  game_.Post([this] { boost::asio::post(io_, [this] { io_.stop(); }); });
}

// Each kind is written once a minute at most, with a count of the others (ServiceLog::Repeated):
// a flood of bad requests cannot fill the log.
void QqbotDoor::Skip(const std::string& why) { log_.Repeated("skipped " + why, "skipped " + why); }

WebhookAnswer QqbotDoor::Refuse(int status, const std::string& why) {
  // One key for all reasons, so refusals are counted together. The reason goes to the log only;
  // the sender is told no more than "refused".
  log_.Repeated("refused a callback", "refused a callback: " + why);
  return {status, R"({"message":"refused"})"};
}

// The signature is checked before the clock, the path and the JSON, so a body is parsed only once
// it is known to be signed. Callbacks that pass are then answered, skipped, put off with 503 or
// queued.
WebhookAnswer QqbotDoor::Handle(const WebhookRequest& request) {
  const std::optional<int64_t> timestamp = Seconds(request.timestamp);
  if (request.signature.empty() || !timestamp) return Refuse(401, "no signature");
  // The timestamp is used as the text received, not as the parsed number: the signature covers
  // those exact characters, and a leading zero, for one, would be lost in conversion.
  if (!key_->Verifies(request.timestamp + request.body, request.signature)) {
    return Refuse(401, "a wrong signature");
  }
  const int64_t skew = now_() - *timestamp;
  // Both directions count: a timestamp 5 s ahead of this clock gives a skew of -5, which only the
  // second test can catch.
  if (skew > std::chrono::seconds(kTimestampTolerance).count() ||
      -skew > std::chrono::seconds(kTimestampTolerance).count()) {
    return Refuse(401, "a timestamp " + std::to_string(skew) + " s from this machine's clock");
  }
  if (request.method != "POST" || request.path != options_.path) {
    Skip("a " + service::ServiceLog::Excerpt(request.method, 16) + " request to " +
         service::ServiceLog::Excerpt(request.path, 80));
    return {404, R"({"message":"not found"})"};
  }
  Callback callback = ReadCallback(request.body);
  // Answered ahead of the stopping and busy tests, as it needs the key alone and not the game.
  if (const auto* check = std::get_if<AddressCheck>(&callback)) {
    log_.Line("answered the platform's address check");
    return {200, nlohmann::json{{"plain_token", check->plainToken},
                                {"signature", key_->SignHex(check->eventTs + check->plainToken)}}
                     .dump()};
  }
  if (const auto* skip = std::get_if<NotPlayed>(&callback)) {
    // Cut to length because the reason can contain an event type taken from the body.
    Skip(service::ServiceLog::Excerpt(skip->reason, 120));
    return {200, std::string(kAcknowledged)};
  }
  // Not acknowledged: the platform delivers it again, to this service once it is back or has
  // caught up.
  if (stopping_) return {503, R"({"message":"stopping"})"};
  // Must come before the ids are recorded below. Otherwise an event answered with 503 would count
  // as seen, and its second delivery would be dropped as a repeat.
  if (game_.Full()) {
    log_.Repeated("busy", "answered 503: the game is " + std::to_string(service::kGameQueueBound) +
                              " events behind");
    return {503, R"({"message":"busy"})"};
  }
  const auto now = std::chrono::steady_clock::now();
  if (const auto* message = std::get_if<ChatMessage>(&callback)) {
    // Both ids: the platform may deliver the same message again under a new event id.
    const bool newEvent =
        message->eventId.empty() || recent_.FirstSighting("e" + message->eventId, now);
    // A statement of its own, so that the message id is recorded even when the event id is already
    // known. The prefixes "e" and "m" keep the two kinds of id apart in one record.
    const bool newMessage = recent_.FirstSighting("m" + message->messageId, now);
    if (newEvent && newMessage) Play(*message);
  } else if (const auto* event = std::get_if<PlatformEvent>(&callback)) {
    if (recent_.FirstSighting("e" + event->eventId, now)) Play(*event);
  }
  return {200, std::string(kAcknowledged)};
}

void QqbotDoor::Play(const ChatMessage& message) {
  if (log_.verbose()) {
    log_.Line((message.chat == Chat::kGroup ? "group " + message.group + " " : std::string()) +
              "user " + message.user + " message " + message.messageId + ": " +
              service::ServiceLog::Excerpt(message.text, 200));
  }
  game_.Post(
      [this, message] {
        // Done before the path and the master's id are read, so the job works with the folder's
        // current settings.
        folder_.Refresh();
        QqbotSender sender(
            {Answered::By::kMessage, message.messageId}, std::string(),
            [this](ApiCall call) {
              // Logged first, because the call is moved away on the next line.
              if (log_.verbose()) log_.Line(call.what + ": " + call.body);
              lanes_->Post(std::move(call));
            },
            [this](const std::string& line) { log_.Line(line); });
        const RouteContext context{IniStore::For(folder_.path()), folder_.masterOpenId(), sender};
        if (message.chat == Chat::kGroup) {
          RouteGroupMessage(context, message.group, message.user, message.messageId, message.text);
        } else {
          RouteDirectMessage(context, message.user, message.messageId, message.text);
        }
      },
      message.text.size());
}

// Works as for a message, except that replies refer to the event's id, there being no message to
// answer. The job holds its own copy of the event, as the caller's ends when Handle returns.
void QqbotDoor::Play(const PlatformEvent& event) {
  if (log_.verbose()) {
    log_.Line("event " + event.type + " " + event.eventId +
              (event.group.empty() ? std::string() : " group " + event.group) + " user " +
              event.user);
  }
  game_.Post([this, event] {
    folder_.Refresh();
    // A button pressed one to one has no group: its group texts go to the presser.
    QqbotSender sender(
        {Answered::By::kEvent, event.eventId}, event.group.empty() ? event.user : std::string(),
        [this](ApiCall call) {
          if (log_.verbose()) log_.Line(call.what + ": " + call.body);
          lanes_->Post(std::move(call));
        },
        [this](const std::string& line) { log_.Line(line); });
    const RouteContext context{IniStore::For(folder_.path()), folder_.masterOpenId(), sender};
    RouteEvent(context, event.type, event.group, event.user, event.interactionId, event.buttonData);
  });
}

}  // namespace yx::qqbot
