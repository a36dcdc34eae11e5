// The Windows program serves the webhook as plain HTTP for a TLS proxy on the same machine
// (Caddy, nginx): it carries no TLS server of its own.
#include "qqbot/webhook_server.h"

namespace yx::qqbot {

bool WebhookServer::UseTls(const std::string&, const std::string&, std::string& error) {
  error =
      "--cert and --key work on Linux only; on Windows put a TLS proxy (Caddy, nginx) in front "
      "and let it pass the callbacks to this program over plain HTTP";
  return false;
}

}  // namespace yx::qqbot
