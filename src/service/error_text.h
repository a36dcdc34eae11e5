// A socket's or the system's error for a log line, in UTF-8 whatever the system's language.
#pragma once

#include <boost/system/error_code.hpp>
#include <string>

namespace yx::service {

std::string ErrorText(const boost::system::error_code& error);

}  // namespace yx::service
