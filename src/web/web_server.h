// The console's HTTP server (Boost.Beast): it accepts browsers on one address and hands each
// request to the Console on a few threads of its own, over plain HTTP or, given a certificate
// and its key, HTTPS (in the native build, through OpenSSL). Run() serves until Stop(), which
// any thread (or a signal handler's thread) may call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "web/console.h"

namespace yx::web {

struct ListenOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 8686;     // 0: any free port (tests)
  std::string certificate;  // PEM files; both empty: plain HTTP
  std::string privateKey;
};

// Whether this build can serve HTTPS.
bool HttpsAvailable();

class WebServer {
 public:
  explicit WebServer(Console& console);
  ~WebServer();

  // Binds, listens and loads the certificate; false with the reason in `error`.
  bool Open(const ListenOptions& options, std::string& error);
  uint16_t port() const;  // once open
  // Serves on `threads` threads until Stop().
  void Run(int threads);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace yx::web
