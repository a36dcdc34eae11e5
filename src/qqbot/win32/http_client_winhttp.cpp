// HttpClient over the system's WinHTTP: TLS by Schannel with the Windows certificate store (an
// extra CA is imported into that store by the operator; --ca-file is refused at start-up).
// WinHTTP keeps the connection to the origin alive and reuses it by itself.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winhttp.h>

#include "platform/win32/wide_text.h"
#include "qqbot/http_client.h"

namespace yx::qqbot {
namespace {

using platform::win32::WideFromUtf8;

// Owns a WinHTTP handle.
struct Internet {
  HINTERNET handle = nullptr;
  ~Internet() {
    if (handle != nullptr) WinHttpCloseHandle(handle);
  }
};

std::string LastError(const std::string& what) {
  return what + " failed (WinHTTP error " + std::to_string(GetLastError()) + ")";
}

class WinHttpClient final : public HttpClient {
 public:
  // A constructor returns no error, so a failed step leaves connect_.handle null and Exchange
  // turns that into an error answer.
  explicit WinHttpClient(Origin origin) : origin_(std::move(origin)) {
    session_.handle = WinHttpOpen(L"yunxiu-qqbot", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, /*flags=*/0);
    if (session_.handle == nullptr) return;
    const int timeout = static_cast<int>(std::chrono::milliseconds(kCallTimeout).count());
    // The four limits bound resolving, connecting, sending and receiving separately, so one
    // exchange can outlast a single kCallTimeout.
    WinHttpSetTimeouts(session_.handle, timeout, timeout, timeout, timeout);
    connect_.handle = WinHttpConnect(session_.handle, WideFromUtf8(origin_.host).c_str(),
                                     static_cast<INTERNET_PORT>(std::stoi(origin_.port)),
                                     /*reserved=*/0);
  }

  HttpAnswer Exchange(const std::string& method, const std::string& target, const Headers& headers,
                      const std::string& body) override {
    HttpAnswer answer;
    if (connect_.handle == nullptr) {
      answer.error = LastError("connecting to " + origin_.host);
      return answer;
    }
    Internet request;
    request.handle = WinHttpOpenRequest(
        connect_.handle, WideFromUtf8(method).c_str(),
        WideFromUtf8(origin_.basePath + target).c_str(), /*pwszVersion=*/nullptr,
        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, origin_.tls ? WINHTTP_FLAG_SECURE : 0);
    if (request.handle == nullptr) {
      answer.error = LastError("WinHttpOpenRequest");
      return answer;
    }
    std::string lines;
    // WinHTTP takes the extra headers as one string separated by CRLF: the name Accept with the
    // value text/plain adds "Accept: text/plain\r\n".
    for (const auto& [name, value] : headers) lines += name + ": " + value + "\r\n";
    const std::wstring wideLines = WideFromUtf8(lines);
    // The total length equals the body's length, so the whole body goes out in this call and no
    // WinHttpWriteData follows. The || skips receiving after a failed send, which leaves that
    // send's error code for LastError. The const_cast is there because the parameter is a
    // non-const pointer.
    if (!WinHttpSendRequest(request.handle, wideLines.c_str(), static_cast<DWORD>(wideLines.size()),
                            const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
                            static_cast<DWORD>(body.size()), /*dwContext=*/0) ||
        !WinHttpReceiveResponse(request.handle, /*lpReserved=*/nullptr)) {
      answer.error = LastError("the request");
      return answer;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    // WINHTTP_QUERY_FLAG_NUMBER has the code written as a DWORD instead of text; size gives the
    // room in bytes.
    WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    // A successful read of zero bytes marks the end of the body; a body of 20000 bytes needs at
    // least three reads.
    for (;;) {
      char buffer[8192];
      DWORD read = 0;
      if (!WinHttpReadData(request.handle, buffer, sizeof buffer, &read)) {
        answer.error = LastError("reading the answer");
        return answer;
      }
      if (read == 0) break;
      answer.body.append(buffer, read);
    }
    // Set only once the body is complete: a failed read returns earlier with the error and
    // whatever part of the body had arrived.
    answer.status = static_cast<int>(status);
    return answer;
  }

 private:
  Origin origin_;
  // Members are destroyed in reverse order, so connect_ is closed before the session it was opened
  // from; keep this order.
  Internet session_;
  Internet connect_;
};

}  // namespace

const bool kTakesCaFile = false;

std::unique_ptr<HttpClient> HttpClient::Open(const Origin& origin, const std::string&) {
  return std::make_unique<WinHttpClient>(origin);
}

}  // namespace yx::qqbot
