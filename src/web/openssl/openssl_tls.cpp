/*
 * Serves the console over TLS with OpenSSL. Load builds a context from the certificate and key
 * files, and StartTlsSession wraps an accepted socket in a stream on that context, shakes hands
 * and then lets HttpSession read requests.
 */
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "web/http_session.h"
#include "web/tls_layer.h"

namespace yx::web {
namespace {

namespace ssl = boost::asio::ssl;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

class OpenSslLayer final : public TlsLayer {
 public:
  OpenSslLayer() : context(ssl::context::tls_server) {}
  ssl::context context;
};

}  // namespace

bool TlsLayer::Available() { return true; }

std::unique_ptr<TlsLayer> TlsLayer::Load(const std::string& certificate,
                                         const std::string& privateKey, std::string& error) {
  auto layer = std::make_unique<OpenSslLayer>();
  beast::error_code code;
  // With these versions switched off, TLS 1.2 is the oldest a browser can use.
  layer->context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                 ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                 ssl::context::no_tlsv1_1,
                             code);
  if (!code) layer->context.use_certificate_chain_file(certificate, code);
  if (code) {
    error = "读不了证书 " + certificate + "：" + code.message();
    return nullptr;
  }
  // The key comes after the certificate because OpenSSL then compares the two, and a key that does
  // not belong to the certificate is reported here.
  layer->context.use_private_key_file(privateKey, ssl::context::pem, code);
  if (code) {
    error = "读不了私钥 " + privateKey + "：" + code.message();
    return nullptr;
  }
  return layer;
}

void StartTlsSession(TlsLayer& layer, tcp::socket socket, Console& console) {
  auto session = std::make_shared<HttpSession<TlsStream>>(
      TlsStream(beast::tcp_stream(std::move(socket)), static_cast<OpenSslLayer&>(layer).context),
      console);
  // `done` owns a shared pointer to the session, which keeps it alive after this function returns
  // and its own pointer is gone.
  session->StartAfter([](TlsStream& stream, auto done) {
    stream.async_handshake(ssl::stream_base::server, std::move(done));
  });
}

}  // namespace yx::web
