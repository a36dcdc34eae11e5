// The bot's Ed25519 key, made from its secret as the platform makes it: the secret repeated to
// 32 bytes is the seed. The platform signs every callback with it (X-Signature-Ed25519 over
// X-Signature-Timestamp followed by the body) and expects the address check answered with a
// signature of it. The cryptography is the system library's: OpenSSL on Linux, libgcrypt
// (linked statically) in the Windows program. Immutable after construction; safe to use from
// several threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace yx::qqbot {

inline constexpr size_t kSeedSize = 32;
inline constexpr size_t kSignatureSize = 64;

// The secret repeated until it fills the seed; empty for an empty secret, which has none.
std::string SeedOfSecret(std::string_view secret);

// Lower-case hex of bytes, and its inverse (either case); nullopt for an odd length or a
// character that is not a hex digit.
std::string HexOf(std::string_view bytes);
std::optional<std::string> BytesOfHex(std::string_view hex);

class BotKey {
 public:
  // nullptr for an empty secret or when the library refuses the key.
  static std::unique_ptr<BotKey> FromSecret(std::string_view secret);
  ~BotKey();
  BotKey(const BotKey&) = delete;
  BotKey& operator=(const BotKey&) = delete;

  std::array<uint8_t, 32> publicKey() const;
  // The signature of message, as lower-case hex (128 characters).
  std::string SignHex(std::string_view message) const;
  // Whether signatureHex is this key's signature of message; false for anything malformed.
  bool Verifies(std::string_view message, std::string_view signatureHex) const;

  struct Impl;

 private:
  explicit BotKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace yx::qqbot
