// The webhook server's TLS half on Linux: OpenSSL through Beast's SSL stream, TLS 1.2 and later.
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "qqbot/webhook_session.h"
#include "service/error_text.h"

namespace yx::qqbot {
namespace {

namespace ssl = asio::ssl;
using Secure = beast::ssl_stream<beast::tcp_stream>;

// Holds the one TLS context that its sessions are made from. Load has to succeed before Begin is
// of use; UseTls keeps that order by handing the object to the server only after loading.
class OpenSslSessions final : public WebhookServer::TlsSessions {
 public:
  OpenSslSessions() : context_(ssl::context::tls_server) {
    context_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1);
  }

  bool Load(const std::string& certFile, const std::string& keyFile, std::string& error) {
    beast::error_code code;
    context_.use_certificate_chain_file(certFile, code);
    if (code) {
      error = "cannot use the certificate " + certFile + ": " + service::ErrorText(code);
      return false;
    }
    // Loaded after the certificate, so that OpenSSL can compare the two: a key of the same type
    // that does not belong to the certificate is an error here and not at the first handshake.
    context_.use_private_key_file(keyFile, ssl::context::pem, code);
    if (code) {
      error = "cannot use the key " + keyFile + ": " + service::ErrorText(code);
      return false;
    }
    return true;
  }

  // The handler holds a shared pointer, which keeps the session alive while the handshake runs.
  // When the handshake fails, Read is not called and the handler's hold on the session ends with
  // it.
  void Begin(asio::ip::tcp::socket socket, std::shared_ptr<WebhookServer::Shared> shared) override {
    auto session = std::make_shared<WebhookSession<Secure>>(
        Secure(beast::tcp_stream(std::move(socket)), context_), std::move(shared));
    // Set before the handshake, so a client that connects and then stays silent cannot hold the
    // session open.
    beast::get_lowest_layer(session->stream()).expires_after(kReadTimeout);
    session->stream().async_handshake(ssl::stream_base::server, [session](beast::error_code error) {
      if (!error) session->Read();
    });
  }

 private:
  ssl::context context_;
};

}  // namespace

bool WebhookServer::UseTls(const std::string& certFile, const std::string& keyFile,
                           std::string& error) {
  auto sessions = std::make_unique<OpenSslSessions>();
  // On failure the server's TLS setting is left as it was, and error holds the text for the caller
  // to log.
  if (!sessions->Load(certFile, keyFile, error)) return false;
  shared_->tls = std::move(sessions);
  return true;
}

}  // namespace yx::qqbot
