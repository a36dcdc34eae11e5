/*
 * Turns a literal address and a port into a listening acceptor, with one error code carried
 * through open, option, bind and listen: the first failure skips the later steps and becomes the
 * reported reason.
 */
#include "service/listening_socket.h"

#include "service/error_text.h"

namespace yx::service {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

bool OpenListening(tcp::acceptor& acceptor, const std::string& host, uint16_t port,
                   std::string& error) {
  boost::system::error_code code;
  // make_address resolves no names, so localhost is replaced first and another name ends in the
  // error below.
  const asio::ip::address address =
      asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, code);
  if (code) {
    error = "cannot listen on " + host + ": not an IP address (e.g. 127.0.0.1 or 0.0.0.0)";
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  acceptor.open(endpoint.protocol(), code);
#ifdef _WIN32
  // The option needs an open socket and must be set before the bind it governs.
  if (!code) {
    acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true),
                        code);
  }
#else
  if (!code) acceptor.set_option(asio::socket_base::reuse_address(true), code);
#endif
  if (!code) acceptor.bind(endpoint, code);
  if (!code) acceptor.listen(asio::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ErrorText(code);
    return false;
  }
  return true;
}

// Covers a shortage of memory or socket buffers too, and the system-wide file limit beside the
// process's own.
bool OutOfDescriptors(const boost::system::error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == asio::error::no_memory ||
         error == boost::system::errc::too_many_files_open_in_system;
}

}  // namespace yx::service
