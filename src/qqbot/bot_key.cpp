/*
 * Stretches a secret into a fixed-length key seed and converts bytes to hex text and back, two
 * digits a byte with the high half first. BotKey builds its key and its signature texts on these
 * functions.
 */
#include "qqbot/bot_key.h"

namespace yx::qqbot {

std::string SeedOfSecret(std::string_view secret) {
  std::string seed;
  // An empty secret would never lengthen the seed, and the loop below would not end.
  if (secret.empty()) return seed;
  while (seed.size() < kSeedSize) seed += secret;
  // Cuts the last repetition short: a 10-byte secret grows to 40 bytes and is cut to 32.
  seed.resize(kSeedSize);
  return seed;
}

std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xff would otherwise shift to a negative index.
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> BytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace yx::qqbot
