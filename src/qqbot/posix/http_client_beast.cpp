// HttpClient over Boost.Beast, TLS through OpenSSL with the peer's certificate and host name
// checked. Each exchange runs the connection's own io_context until done or timed out.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <variant>

#include "qqbot/http_client.h"
#include "service/error_text.h"

namespace yx::qqbot {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// The state of the connection is the alternative held by stream_: monostate when closed, Plain or
// Secure when open. Exchange calls Once, which connects if needed and lets Talk write the request
// and read the answer. A failure puts stream_ back to monostate, so the next attempt begins with a
// new connection.
class BeastClient final : public HttpClient {
 public:
  BeastClient(Origin origin, const std::string& caFile)
      : origin_(std::move(origin)), tls_(ssl::context::tls_client) {
    tls_.set_default_verify_paths();
    if (!caFile.empty()) {
      beast::error_code ignored;
      tls_.load_verify_file(caFile, ignored);
    }
    tls_.set_verify_mode(ssl::verify_peer);
  }

  HttpAnswer Exchange(const std::string& method, const std::string& target, const Headers& headers,
                      const std::string& body) override {
    http::request<http::string_body> request{http::string_to_verb(method),
                                             origin_.basePath + target, 11};
    request.set(http::field::host, origin_.host);
    request.set(http::field::user_agent, "yunxiu-qqbot");
    // set replaces a field of the same name, so a caller's header wins over the two above.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();

    // Asked before Once, which may itself open a connection and so hide whether this one was kept
    // from an earlier exchange.
    const bool reused = Connected();
    HttpAnswer answer = Once(request);
    // A kept connection the server closed while idle fails before any answer; the request
    // never reached the server's handler, so it is sent once more on a new connection.
    if (answer.status == 0 && reused && idleClosed_) answer = Once(request);
    return answer;
  }

 private:
  using Plain = beast::tcp_stream;
  using Secure = beast::ssl_stream<beast::tcp_stream>;

  bool Connected() const { return !std::holds_alternative<std::monostate>(stream_); }

  // The TCP layer, where the timeout is set, for either kind of stream. The stream must be open:
  // with monostate held, std::get throws.
  beast::tcp_stream& Lowest() {
    if (auto* plain = std::get_if<Plain>(&stream_)) return *plain;
    return beast::get_lowest_layer(std::get<Secure>(stream_));
  }

  bool Connect(std::string& error) {
    beast::error_code code;
    tcp::resolver resolver(io_);
    const auto endpoints = resolver.resolve(origin_.host, origin_.port, code);
    if (code) {
      error = "cannot resolve " + origin_.host + ": " + service::ErrorText(code);
      return false;
    }
    if (origin_.tls) {
      stream_.emplace<Secure>(io_, tls_);
    } else {
      stream_.emplace<Plain>(io_);
    }
    // Set once for both steps: the TCP connect and the TLS handshake share the 10 seconds.
    Lowest().expires_after(kCallTimeout);
    // The handlers write to locals by reference; this holds because Run returns only after the
    // handler has been called.
    Lowest().async_connect(endpoints, [&code](beast::error_code e, auto) { code = e; });
    Run();
    if (!code && origin_.tls) {
      Secure& secure = std::get<Secure>(stream_);
      // Names the host in the handshake, so that a server with several names can choose the right
      // certificate. This and the host name check must be in place before the handshake starts.
      SSL_set_tlsext_host_name(secure.native_handle(), origin_.host.c_str());
      secure.set_verify_callback(ssl::host_name_verification(origin_.host));
      secure.async_handshake(ssl::stream_base::client, [&code](beast::error_code e) { code = e; });
      Run();
    }
    if (code) {
      error = "cannot connect to " + origin_.host + ":" + origin_.port + ": " +
              service::ErrorText(code);
      // A stream left here after a failure would make Connected report an open connection.
      stream_.emplace<std::monostate>();
      return false;
    }
    return true;
  }

  template <typename Stream>
  void Talk(Stream& stream, http::request<http::string_body>& request, HttpAnswer& answer) {
    beast::error_code code;
    // One deadline for the write and the read together.
    Lowest().expires_after(kCallTimeout);
    http::async_write(stream, request, [&code](beast::error_code e, size_t) { code = e; });
    Run();
    http::response<http::string_body> response;
    size_t read = 0;
    if (!code) {
      // Bytes left over from an earlier answer must not be read as the start of this one.
      buffer_.clear();
      http::async_read(stream, buffer_, response, [&code, &read](beast::error_code e, size_t n) {
        code = e;
        read = n;
      });
      Run();
    }
    if (code) {
      // Tells Exchange whether a retry is allowed: the connection was closed or reset with nothing
      // of the answer read. A timeout is not among these codes, so a request the server may still
      // be working on is not repeated.
      idleClosed_ = read == 0 &&
                    (code == http::error::end_of_stream || code == asio::error::connection_reset ||
                     code == asio::error::eof || code == asio::error::broken_pipe);
      answer.error = service::ErrorText(code);
      stream_.emplace<std::monostate>();
      return;
    }
    answer.status = static_cast<int>(response.result_int());
    answer.body = std::move(response.body());
    // The server will close after this answer, so the next exchange has to connect anew.
    if (!response.keep_alive()) stream_.emplace<std::monostate>();
  }

  HttpAnswer Once(http::request<http::string_body>& request) {
    HttpAnswer answer;
    idleClosed_ = false;
    if (!Connected() && !Connect(answer.error)) return answer;
    if (auto* plain = std::get_if<Plain>(&stream_)) {
      Talk(*plain, request, answer);
    } else {
      Talk(std::get<Secure>(stream_), request, answer);
    }
    return answer;
  }

  void Run() {
    // When run ends for lack of work the context counts as stopped; without restart the next run
    // would return at once and its handlers would not be called.
    io_.restart();
    io_.run();
  }

  Origin origin_;
  asio::io_context io_;
  ssl::context tls_;
  // Declared after io_ and tls_, so it is destroyed before the two objects it was built on.
  std::variant<std::monostate, Plain, Secure> stream_;
  beast::flat_buffer buffer_;
  bool idleClosed_ = false;
};

}  // namespace

const bool kTakesCaFile = true;

std::unique_ptr<HttpClient> HttpClient::Open(const Origin& origin, const std::string& caFile) {
  return std::make_unique<BeastClient>(origin, caFile);
}

}  // namespace yx::qqbot
