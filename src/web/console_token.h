// The console's access token: made at random, shown to the operator once, and kept only as a
// salted SHA-256 in the user's configuration folder (yunxiu-admin/console-token), never in the
// data folder, so no backup carries it and nobody who can write the data folder can plant one.
// The token holds 256 random bits, so one hash suffices; no slow derivation is needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yx::web {

// Set, the console accepts this token instead (for scripts); nothing is stored or shown.
inline constexpr std::string_view kTokenVariable = "YX_CONSOLE_TOKEN";

// Where the hash is kept; empty when the environment names no configuration folder.
std::string TokenFilePath();

struct TokenHash {
  std::string salt;    // hex
  std::string digest;  // hex SHA-256 of salt + token
};

// A new token, its hash written to `path` (the folder made as needed, the file replaced whole);
// nullopt when no random bytes could be had or the file could not be written.
std::optional<std::string> MakeToken(const std::string& path);
// The hash the file holds; nullopt when it is missing or not one.
std::optional<TokenHash> ReadTokenHash(const std::string& path);
TokenHash HashToken(std::string_view token, std::string salt);
// Whether `typed` is the token, in a time that does not depend on where the texts differ.
bool TokenMatches(const TokenHash& hash, std::string_view typed);

// `count` random bytes as hex digits; nullopt when the system gives none.
std::optional<std::string> RandomHex(size_t count);

}  // namespace yx::web
