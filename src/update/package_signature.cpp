/*
 * Writes and checks the signature text that ties a package to its kind and version. SignedMessage
 * defines the bytes for signing and checking alike, so a change to its layout makes existing
 * signatures fail. Checking splits the text into lines, takes the three named values, tests kind
 * and version, decodes the digits and hands the rebuilt message to libsodium. A step that fails
 * ends the check with its reason, and the signed version is handed out only after the last one.
 */
#include "update/package_signature.h"

#include <sodium.h>

#include <mutex>
#include <vector>

#include "base/text.h"
#include "update/version_check.h"

namespace {

constexpr size_t kSignatureHexDigits = 2 * crypto_sign_BYTES;
constexpr size_t kMaxSignatureFileBytes = 1024;

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, hence >=
  // 0. It runs once here, so a failure holds for the rest of the process.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

SignatureCheck Refused(std::string reason) {
  SignatureCheck check;
  check.reason = std::move(reason);
  return check;
}

// The lines are views into text, whose bytes must outlive them. Trimming the end first keeps a
// final newline from adding an empty line, while a blank line further up counts as one: kind,
// blank, version and ed25519 make four lines, which the caller refuses.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  text = TrimEnd(text);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(TrimEnd(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The value of "name=value", or nullopt when the line is another.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view name) {
  // The <= guarantees that line[name.size()] exists. A bare "version" is no match, while
  // "version=" matches with an empty value, left to the caller to judge.
  if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != '=')
    return std::nullopt;
  return line.substr(name.size() + 1);
}

bool DecodeSignature(std::string_view hex, Signature& signature) {
  if (hex.size() != kSignatureHexDigits) return false;
  for (size_t i = 0; i < signature.size(); ++i) {
    // Without the step through unsigned char, a byte such as 0xE9 would arrive as 0xFFE9 where
    // char is signed.
    const int hi = HexDigitValue(static_cast<char16_t>(static_cast<unsigned char>(hex[2 * i])));
    const int lo = HexDigitValue(static_cast<char16_t>(static_cast<unsigned char>(hex[2 * i + 1])));
    if (hi < 0 || lo < 0) return false;
    // The high digit comes first, as SignatureFileText writes it: a7 gives 10 * 16 + 7 = 167.
    signature[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

const char* PackageKindName(PackageKind kind) {
  return kind == PackageKind::kSoftware ? "software" : "firmware";
}

bool IsPackageVersion(PackageKind kind, std::string_view version) {
  const std::u16string text = Utf8ToWide(version);
  return kind == PackageKind::kSoftware ? IsServerSoftwareVersion(text) : IsServerFirmwareVersion(text);
}

std::string SignedMessage(PackageKind kind, std::string_view version, std::span<const uint8_t> package) {
  if (!SodiumReady()) return {};
  std::array<uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), package.data(), package.size());
  std::string message = PackageKindName(kind);
  // This appends one NUL character; the string literal "\0" would append nothing. For firmware 106
  // the whole message is 8 + 1 + 3 + 1 + 32 = 45 bytes.
  message += '\0';
  message += version;
  message += '\0';
  message.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return message;
}

std::string SignatureFileText(PackageKind kind, std::string_view version, const Signature& signature) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text =
      std::string("kind=") + PackageKindName(kind) + "\nversion=" + std::string(version) + "\ned25519=";
  for (uint8_t b : signature) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  text += '\n';
  return text;
}

SignatureCheck VerifyPackageSignature(std::span<const uint8_t> package, std::string_view signature_file,
                                      PackageKind kind, const std::optional<PublicKey>& key) {
  // The header spells the sizes out as 32 and 64 without including sodium.h; these two lines tie
  // them to what libsodium reads.
  static_assert(std::tuple_size_v<PublicKey> == crypto_sign_PUBLICKEYBYTES);
  static_assert(std::tuple_size_v<Signature> == crypto_sign_BYTES);
  if (!key) return Refused("no public key is configured");
  if (!SodiumReady()) return Refused("libsodium could not be initialised");
  if (signature_file.size() > kMaxSignatureFileBytes) return Refused("the signature file is too large");

  const std::vector<std::string_view> lines = Lines(signature_file);
  if (lines.empty()) return Refused("the signature is empty");
  if (lines.size() == 1 && lines[0].size() == kSignatureHexDigits) {
    return Refused(
        "the signature is of the older form, over the package alone, which does not name its version; "
        "the publisher must sign it again");
  }
  // The count is tested before each index, since a shorter file has no lines[1] or lines[2].
  // Positions are fixed, so the right three lines in another order are refused too.
  const std::optional<std::string_view> signed_kind =
      lines.size() == 3 ? ValueOf(lines[0], "kind") : std::nullopt;
  const std::optional<std::string_view> version =
      lines.size() == 3 ? ValueOf(lines[1], "version") : std::nullopt;
  const std::optional<std::string_view> hex = lines.size() == 3 ? ValueOf(lines[2], "ed25519") : std::nullopt;
  if (!signed_kind || !version || !hex) {
    return Refused("the signature file is not the three lines kind=, version= and ed25519=");
  }
  if (*signed_kind != PackageKindName(kind)) {
    return Refused(Format("the package is signed as %.*s, not as %s", static_cast<int>(signed_kind->size()),
                          signed_kind->data(), PackageKindName(kind)));
  }
  if (!IsPackageVersion(kind, *version)) return Refused("the signed version is not a version");
  Signature signature{};
  if (!DecodeSignature(*hex, signature)) {
    return Refused(Format("the signature is not %zu hexadecimal digits", kSignatureHexDigits));
  }
  const std::string message = SignedMessage(kind, *version, package);
  // Returns 0 for a match. The message holds the caller's kind, the file's version and a digest
  // computed from the package just now, so a signature made for other values fails here.
  if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size(), key->data()) != 0) {
    return Refused("the signature does not match the package, its version and the configured key");
  }
  SignatureCheck check;
  check.valid = true;
  check.version = std::string(*version);
  return check;
}
