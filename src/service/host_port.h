// Addresses as the services' options give them. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yx::service {

// A decimal number from 0 to `max`, the whole text.
std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t max);

// "HOST:PORT", the host of an IPv6 address in brackets; false when the text is not one.
bool SplitHostPort(std::string_view text, std::string& host, std::string& port);

// Whether a listening host is reachable only from this machine: 127.0.0.0/8, ::1, localhost.
bool IsLoopbackHost(std::string_view host);

}  // namespace yx::service
