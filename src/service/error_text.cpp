#include "service/error_text.h"

#include "platform/platform.h"

namespace yx::service {

std::string ErrorText(const boost::system::error_code& error) {
  // The library's own texts of system errors come in the ANSI code page on Windows.
  if (error.category() == boost::system::system_category()) {
    return platform::SystemErrorText(error.value());
  }
  return error.message();
}

}  // namespace yx::service
