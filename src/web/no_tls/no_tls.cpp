/*
 * Fills the TLS interface for a build without HTTPS: Load always fails with a message naming the
 * alternatives, so it yields no layer for StartTlsSession to use.
 */
#include "web/tls_layer.h"

namespace yx::web {

bool TlsLayer::Available() { return false; }

std::unique_ptr<TlsLayer> TlsLayer::Load(const std::string&, const std::string&,
                                         std::string& error) {
  error =
      "这个版本不提供 HTTPS（--cert/--key 只在 Linux 版里有）：请在回环地址上提供服务，"
      "或放在一个提供 TLS 的反向代理后面（--insecure-remote）";
  return nullptr;
}

void StartTlsSession(TlsLayer&, boost::asio::ip::tcp::socket, Console&) {}

}  // namespace yx::web
