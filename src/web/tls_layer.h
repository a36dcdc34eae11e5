// HTTPS for the console where the build has it (OpenSSL in the native build); the Windows
// program serves plain HTTP on a loopback address, or behind a proxy that speaks TLS.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

#include "web/console.h"

namespace yx::web {

class TlsLayer {
 public:
  virtual ~TlsLayer() = default;
  static bool Available();
  // The certificate chain and its private key (PEM files); nullptr with the reason in `error`.
  static std::unique_ptr<TlsLayer> Load(const std::string& certificate,
                                        const std::string& privateKey, std::string& error);
};

// Shakes hands over the accepted socket, then serves it as an HttpSession.
void StartTlsSession(TlsLayer& layer, boost::asio::ip::tcp::socket socket, Console& console);

}  // namespace yx::web
