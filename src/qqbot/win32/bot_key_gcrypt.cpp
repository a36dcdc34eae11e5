// BotKey over libgcrypt (linked statically into the Windows program): Ed25519 with the seed as
// the EdDSA secret "d"; the public key is the curve context's "q@eddsa".
#include <gcrypt.h>

#include <mutex>

#include "qqbot/bot_key.h"

namespace yx::qqbot {

namespace {

// libgcrypt wants the version check before other calls and the end of initialization declared
// last, with secure memory settled in between. The once_flag keeps this to a single run however
// many keys are made.
void StartLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(/*req_version=*/nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

// Owns an S-expression.
struct Expression {
  // Starts null, and releasing null does nothing, so a failed build needs no cleanup of its own.
  // Do not copy an Expression: both copies would release the same value.
  gcry_sexp_t value = nullptr;
  ~Expression() { gcry_sexp_release(value); }
};

// The bytes of the S-expression's first element named `token`, e.g. "r" of a signature.
std::string TokenBytes(gcry_sexp_t expression, const char* token) {
  Expression found{gcry_sexp_find_token(expression, token, 0)};
  if (found.value == nullptr) return {};
  size_t size = 0;
  const char* data = gcry_sexp_nth_data(found.value, 1, &size);
  // `data` points into `found`, which is released on return, so the bytes are copied out here.
  return data == nullptr ? std::string() : std::string(data, size);
}

// Signing and verifying both build their data here, so the flags and hash cannot differ between
// them. The message goes in whole, as Ed25519 does its own hashing.
bool DataOf(std::string_view message, Expression& data) {
  return gcry_sexp_build(&data.value, /*erroff=*/nullptr,
                         "(data (flags eddsa) (hash-algo sha512) (value %b))",
                         static_cast<int>(message.size()), message.data()) == 0;
}

}  // namespace

struct BotKey::Impl {
  Expression secret;
  Expression pub;
  std::array<uint8_t, 32> publicBytes{};
};

// Builds a key from the seed alone, lets the curve context derive the public point, then builds
// the public key and a full private key from both. A failure at any step returns null.
std::unique_ptr<BotKey> BotKey::FromSecret(std::string_view secret) {
  const std::string seed = SeedOfSecret(secret);
  if (seed.empty()) return nullptr;
  StartLibrary();
  auto impl = std::make_unique<Impl>();
  if (gcry_sexp_build(&impl->secret.value, nullptr,
                      "(private-key (ecc (curve Ed25519) (flags eddsa) (d %b)))",
                      static_cast<int>(seed.size()), seed.data()) != 0) {
    return nullptr;
  }
  gcry_ctx_t context = nullptr;
  if (gcry_mpi_ec_new(&context, impl->secret.value, /*curvename=*/nullptr) != 0) return nullptr;
  // Asks for a copy, so q stays valid after the context is released on the next line and must be
  // released separately.
  gcry_mpi_t q = gcry_mpi_ec_get_mpi("q@eddsa", context, /*copy=*/1);
  gcry_ctx_release(context);
  if (q == nullptr) return nullptr;
  unsigned int bits = 0;
  const auto* bytes = static_cast<const unsigned char*>(gcry_mpi_get_opaque(q, &bits));
  // The length is counted in bits, so 32 bytes must show as 256. Any other length is refused,
  // since the copy below reads exactly 32 bytes.
  const bool whole = bytes != nullptr && bits == 8 * impl->publicBytes.size();
  if (whole) std::copy(bytes, bytes + impl->publicBytes.size(), impl->publicBytes.begin());
  // Must follow the copy, as `bytes` points into q, and precede the test, so that both outcomes
  // release it.
  gcry_mpi_release(q);
  if (!whole) return nullptr;
  if (gcry_sexp_build(&impl->pub.value, nullptr,
                      "(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                      static_cast<int>(impl->publicBytes.size()), impl->publicBytes.data()) != 0) {
    return nullptr;
  }
  // The secret key with its public half, so that signing need not derive it every time.
  Expression full;
  if (gcry_sexp_build(&full.value, nullptr,
                      "(private-key (ecc (curve Ed25519) (flags eddsa) (q %b) (d %b)))",
                      static_cast<int>(impl->publicBytes.size()), impl->publicBytes.data(),
                      static_cast<int>(seed.size()), seed.data()) != 0) {
    return nullptr;
  }
  // After the swap `full` holds the first, seed-only expression and releases it at the end of the
  // scope.
  std::swap(impl->secret.value, full.value);
  return std::unique_ptr<BotKey>(new BotKey(std::move(impl)));
}

BotKey::BotKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BotKey::~BotKey() = default;

std::array<uint8_t, 32> BotKey::publicKey() const { return impl_->publicBytes; }

// Returns an empty string when the library fails, so callers must check for that before using the
// result.
std::string BotKey::SignHex(std::string_view message) const {
  Expression data;
  Expression signature;
  if (!DataOf(message, data) ||
      gcry_pk_sign(&signature.value, data.value, impl_->secret.value) != 0) {
    return {};
  }
  const std::string r = TokenBytes(signature.value, "r");
  const std::string s = TokenBytes(signature.value, "s");
  // r and s must each fill exactly half of the signature, because Verifies splits it at the
  // middle; a shorter r would shift s.
  if (r.size() != kSignatureSize / 2 || s.size() != kSignatureSize / 2) return {};
  return HexOf(r + s);
}

bool BotKey::Verifies(std::string_view message, std::string_view signatureHex) const {
  const std::optional<std::string> signature = BytesOfHex(signatureHex);
  // Rejects bad hex and wrong lengths first; the pointer to the second half below relies on this
  // size.
  if (!signature || signature->size() != kSignatureSize) return false;
  Expression data;
  Expression sig;
  return DataOf(message, data) &&
         gcry_sexp_build(&sig.value, nullptr, "(sig-val (eddsa (r %b) (s %b)))",
                         static_cast<int>(kSignatureSize / 2), signature->data(),
                         static_cast<int>(kSignatureSize / 2),
                         signature->data() + kSignatureSize / 2) == 0 &&
         gcry_pk_verify(sig.value, data.value, impl_->pub.value) == 0;
}

}  // namespace yx::qqbot
