#include "update/package_signature.h"

#include <sodium.h>

#include <mutex>

#include "base/text.h"

namespace {

constexpr size_t kSignatureHexDigits = 2 * crypto_sign_BYTES;

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

SignatureCheck Refused(std::string reason) {
  return SignatureCheck{false, std::move(reason)};
}

}  // namespace

SignatureCheck VerifyPackageSignature(std::span<const uint8_t> package, std::string_view signature_file,
                                      const std::optional<PublicKey>& key) {
  static_assert(std::tuple_size_v<PublicKey> == crypto_sign_PUBLICKEYBYTES);
  if (!key) return Refused("no public key is configured");
  if (!SodiumReady()) return Refused("libsodium could not be initialised");

  std::string_view text = signature_file;
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return Refused("the signature is empty");
  if (text.size() != kSignatureHexDigits) {
    return Refused(Format("the signature has %zu characters, not %zu hexadecimal digits", text.size(),
                          kSignatureHexDigits));
  }
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  for (size_t i = 0; i < signature.size(); ++i) {
    const int hi = HexDigitValue(static_cast<char16_t>(static_cast<unsigned char>(text[2 * i])));
    const int lo = HexDigitValue(static_cast<char16_t>(static_cast<unsigned char>(text[2 * i + 1])));
    if (hi < 0 || lo < 0) return Refused("the signature is not hexadecimal");
    signature[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  if (crypto_sign_verify_detached(signature.data(), package.data(), package.size(), key->data()) != 0) {
    return Refused("the signature does not match the package and the configured key");
  }
  return SignatureCheck{true, {}};
}
