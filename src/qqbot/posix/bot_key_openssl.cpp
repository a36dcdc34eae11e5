// BotKey over OpenSSL 3's EVP interface (one-shot Ed25519, no digest of its own).
#include <openssl/evp.h>

#include "qqbot/bot_key.h"

namespace yx::qqbot {

// Owns the key. The destructor also runs when no key could be made, as EVP_PKEY_free accepts null.
struct BotKey::Impl {
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

namespace {

// Frees the context on every return path. Allocation can fail, so users test context for null
// first.
struct DigestContext {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(context); }
};

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::unique_ptr<BotKey> BotKey::FromSecret(std::string_view secret) {
  const std::string seed = SeedOfSecret(secret);
  if (seed.empty()) return nullptr;
  // Made before the key, so that the key has an owner from the moment it exists.
  auto impl = std::make_unique<Impl>();
  impl->key =
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, /*e=*/nullptr, Bytes(seed), seed.size());
  if (impl->key == nullptr) return nullptr;
  return std::unique_ptr<BotKey>(new BotKey(std::move(impl)));
}

BotKey::BotKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BotKey::~BotKey() = default;

std::array<uint8_t, 32> BotKey::publicKey() const {
  std::array<uint8_t, 32> out{};
  // Goes in as the room in out; OpenSSL writes back the length used.
  size_t size = out.size();
  EVP_PKEY_get_raw_public_key(impl_->key, out.data(), &size);
  return out;
}

// Each call has its own digest context, so calls share just the key. The result is empty when an
// OpenSSL step fails. The digest type stays null because Ed25519 does its own hashing, which is
// also why the whole message is passed in one call.
std::string BotKey::SignHex(std::string_view message) const {
  DigestContext digest;
  unsigned char signature[kSignatureSize];
  size_t size = sizeof signature;
  if (digest.context == nullptr ||
      EVP_DigestSignInit(digest.context, /*pctx=*/nullptr, /*type=*/nullptr, /*e=*/nullptr,
                         impl_->key) != 1 ||
      EVP_DigestSign(digest.context, signature, &size, Bytes(message), message.size()) != 1) {
    return {};
  }
  return HexOf(std::string_view(reinterpret_cast<const char*>(signature), size));
}

bool BotKey::Verifies(std::string_view message, std::string_view signatureHex) const {
  const std::optional<std::string> signature = BytesOfHex(signatureHex);
  // Hex of the wrong length is rejected before OpenSSL sees it: 64 bytes need exactly 128 digits.
  if (!signature || signature->size() != kSignatureSize) return false;
  DigestContext digest;
  // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and may give a negative number for
  // other errors, so the result is compared with 1 and not used as a truth value.
  return digest.context != nullptr &&
         EVP_DigestVerifyInit(digest.context, /*pctx=*/nullptr, /*type=*/nullptr, /*e=*/nullptr,
                              impl_->key) == 1 &&
         EVP_DigestVerify(digest.context, Bytes(*signature), signature->size(), Bytes(message),
                          message.size()) == 1;
}

}  // namespace yx::qqbot
