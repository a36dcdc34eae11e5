// The OpenAPI calls on their way out. Calls of one conversation go through one lane, one after
// another, so its replies leave in the order the game made them; the lanes run side by side,
// each with its own kept-alive connection. A failed call (an HTTP status, or an answer whose
// body holds a code) is logged with the code and message (a flood of one code as a count a
// minute) and not sent again, except once after
// the token was refused: a new token is fetched and the call made with it.
// Post is thread-safe; Finish makes every call posted so far, then ends the lanes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qqbot/api_call.h"
#include "qqbot/http_client.h"
#include "qqbot/token_source.h"
#include "service/service_log.h"

namespace yx::qqbot {

inline constexpr size_t kApiLanes = 4;

// The answer's failure, "" for success: "HTTP 400 code 22009: …" or "code 11244: …".
std::string FailureOf(const HttpAnswer& answer);
// Whether the failure says the token is not (or no longer) valid.
bool TokenRefused(const HttpAnswer& answer);

class ApiLanes {
 public:
  ApiLanes(Origin api, std::string caFile, TokenSource& tokens, service::ServiceLog& log,
           size_t lanes = kApiLanes);
  ~ApiLanes();  // Finish()

  void Post(ApiCall call);
  void Finish();

 private:
  struct Lane {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ApiCall> calls;
    bool finishing = false;
    std::unique_ptr<HttpClient> client;
    std::thread thread;
  };
  void Loop(Lane& lane);
  void Make(Lane& lane, const ApiCall& call);

  Origin api_;
  std::string caFile_;
  TokenSource& tokens_;
  service::ServiceLog& log_;
  std::vector<std::unique_ptr<Lane>> lanes_;
};

}  // namespace yx::qqbot
