/*
 * Sends API calls from worker threads, one per lane, each with its own queue and HTTP client. Post
 * picks the lane from the call's conversation key, so calls of one conversation run in the order
 * they were queued while other lanes proceed. A refused token is reported to the shared token
 * source and the call is tried once more; other failures are only logged. Finish lets queued calls
 * run out before it joins the threads.
 */
#include "qqbot/api_lanes.h"

#include <nlohmann/json.hpp>

namespace yx::qqbot {
namespace {

using Json = nlohmann::json;

// The codes with which the API says the token is invalid or expired.
constexpr int64_t kFirstTokenCode = 11241;
constexpr int64_t kLastTokenCode = 11243;

int64_t CodeOf(const Json& body) {
  if (!body.is_object()) return 0;
  const auto code = body.find("code");
  return code != body.end() && code->is_number_integer() ? code->get<int64_t>() : 0;
}

}  // namespace

// An empty result means success. A 2xx status with a nonzero code still fails: status 200 with
// code 7 gives "code 7", status 400 with it "HTTP 400 code 7", plus any message.
std::string FailureOf(const HttpAnswer& answer) {
  if (answer.status == 0) return answer.error;
  const Json body = Json::parse(answer.body, /*cb=*/nullptr, /*allow_exceptions=*/false);
  const int64_t code = CodeOf(body);
  const bool ok = answer.status >= 200 && answer.status < 300;
  if (ok && code == 0) return {};
  std::string failure = ok ? std::string() : "HTTP " + std::to_string(answer.status);
  if (code != 0) {
    if (!failure.empty()) failure += ' ';
    failure += "code " + std::to_string(code);
    const auto message = body.find("message");
    if (message != body.end() && message->is_string()) {
      failure += ": " + message->get<std::string>();
    }
  }
  return failure;
}

bool TokenRefused(const HttpAnswer& answer) {
  if (answer.status == 401) return true;
  const int64_t code = CodeOf(Json::parse(answer.body, /*cb=*/nullptr, /*allow_exceptions=*/false));
  return code >= kFirstTokenCode && code <= kLastTokenCode;
}

ApiLanes::ApiLanes(Origin api, std::string caFile, TokenSource& tokens, service::ServiceLog& log,
                   size_t lanes)
    : api_(std::move(api)), caFile_(std::move(caFile)), tokens_(tokens), log_(log) {
  for (size_t i = 0; i < lanes; ++i) {
    lanes_.push_back(std::make_unique<Lane>());
    // The lane lives on the heap, so this reference, which the thread keeps, survives growth of
    // the vector. The client is set before the thread starts.
    Lane& lane = *lanes_.back();
    lane.client = HttpClient::Open(api_, caFile_);
    lane.thread = std::thread([this, &lane] { Loop(lane); });
  }
}

ApiLanes::~ApiLanes() { Finish(); }

void ApiLanes::Post(ApiCall call) {
  Lane& lane = *lanes_[std::hash<std::string>{}(call.conversation) % lanes_.size()];
  {
    std::lock_guard lock(lane.mutex);
    if (lane.finishing) return;
    lane.calls.push_back(std::move(call));
  }
  lane.wake.notify_one();
}

void ApiLanes::Finish() {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    {
      std::lock_guard lock(lane->mutex);
      lane->finishing = true;
    }
    lane->wake.notify_one();
  }
  // Joined in a second pass, so all lanes drain at the same time. The joinable test lets the
  // destructor call Finish again after an explicit call.
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void ApiLanes::Loop(Lane& lane) {
  for (;;) {
    ApiCall call;
    {
      std::unique_lock lock(lane.mutex);
      lane.wake.wait(lock, [&lane] { return lane.finishing || !lane.calls.empty(); });
      // Empty here implies finishing; while calls remain, the loop goes on even after Finish.
      if (lane.calls.empty()) return;
      call = std::move(lane.calls.front());
      lane.calls.pop_front();
    }
    // Made outside the lock, so Post never waits for the network.
    Make(lane, call);
  }
}

void ApiLanes::Make(Lane& lane, const ApiCall& call) {
  HttpAnswer answer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<std::string> token = tokens_.Current();
    if (!token) {
      log_.Repeated("not sent: no access token", call.what + " not sent: no access token");
      return;
    }
    answer = lane.client->Exchange(
        call.method, call.path,
        {{"Authorization", "QQBot " + *token}, {"Content-Type", "application/json"}}, call.body);
    if (!TokenRefused(answer)) break;
    // Reported after the second refusal too, though no third attempt follows.
    tokens_.Refused(*token);
    if (attempt == 0) log_.Line("the access token was refused; fetching a new one");
  }
  const std::string failure = FailureOf(answer);
  if (!failure.empty()) {
    log_.Repeated("API call failed: " + failure.substr(0, failure.find(':')),
                  call.what + " failed: " + failure);
  }
}

}  // namespace yx::qqbot
