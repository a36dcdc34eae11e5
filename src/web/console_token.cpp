/*
 * Makes, stores and checks the console's access token. MakeToken draws a token and a salt, writes
 * one line of salt, space and digest, and hands the token back; ReadTokenHash takes that line
 * apart again. TokenMatches then hashes the typed text with the stored salt through the same
 * HashToken, so both sides must keep the same order of salt and token.
 */
#include "web/console_token.h"

#include "platform/platform.h"
#include "platform/sha256.h"

namespace yx::web {
namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kSaltBytes = 16;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // A char may be negative, and shifted or masked as such could index wrongly; as unsigned, byte
    // 0xAF gives 10 and 15, so "af".
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::optional<std::string> RandomHex(size_t count) {
  std::optional<std::string> bytes = platform::SecureRandomBytes(count);
  if (!bytes) return std::nullopt;
  return Hex(*bytes);
}

std::string TokenFilePath() {
  const std::string config = platform::UserConfigFolder();
  if (config.empty()) return {};
  return config + "/yunxiu-admin/console-token";
}

TokenHash HashToken(std::string_view token, std::string salt) {
  // The salt goes in as its hex text, not as the bytes behind it, so the text read from the file
  // can be used unchanged.
  std::string digest = Sha256Hex(salt + std::string(token));
  return {std::move(salt), std::move(digest)};
}

std::optional<std::string> MakeToken(const std::string& path) {
  std::optional<std::string> token = RandomHex(kTokenBytes);
  std::optional<std::string> salt = RandomHex(kSaltBytes);
  if (!token || !salt || path.empty()) return std::nullopt;
  const TokenHash hash = HashToken(*token, std::move(*salt));
  // The token is returned only after the write succeeds, so the operator is not shown one whose
  // hash was not stored.
  if (!platform::CreateDirectories(FolderOf(path)) ||
      !platform::ReplaceWholeFile(path, hash.salt + " " + hash.digest + "\n")) {
    return std::nullopt;
  }
  return token;
}

std::optional<TokenHash> ReadTokenHash(const std::string& path) {
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  if (!text) return std::nullopt;
  const size_t space = text->find(' ');
  if (space == std::string::npos) return std::nullopt;
  TokenHash hash{text->substr(0, space), text->substr(space + 1)};
  while (!hash.digest.empty() && (hash.digest.back() == '\n' || hash.digest.back() == '\r')) {
    hash.digest.pop_back();
  }
  // SHA-256 gives 32 bytes, hence 64 hex digits once the line ending is removed.
  if (hash.salt.empty() || hash.digest.size() != 64) return std::nullopt;
  return hash;
}

bool TokenMatches(const TokenHash& hash, std::string_view typed) {
  const std::string digest = HashToken(typed, hash.salt).digest;
  // Both are 64 hex digits; every byte is compared whatever the first difference.
  unsigned char difference = digest.size() == hash.digest.size() ? 0 : 1;
  // Differences are gathered with OR and there is no early exit. Unequal lengths start at 1, so a
  // matching prefix cannot pass.
  for (size_t i = 0; i < digest.size() && i < hash.digest.size(); ++i) {
    difference |= static_cast<unsigned char>(digest[i] ^ hash.digest[i]);
  }
  return difference == 0;
}

}  // namespace yx::web
