// SHA-256 (FIPS 180-4) of a byte string, for the backup manifests: the checksum that tells a
// complete copy from a torn or edited one. Pure and thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace yx {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace yx
