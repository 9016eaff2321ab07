// Signs update packages for publishing:
//   korvane_sign keygen SECRET_KEY_FILE
//       makes a new key pair; the secret half goes into the file (private, never overwritten), the
//       public half (64 hexadecimal digits) is printed, for config.xml's upgrade public_key or a
//       device file's firmware public_key.
//   korvane_sign sign SECRET_KEY_FILE software|firmware VERSION PACKAGE.zip
//       writes PACKAGE.zip.sig, binding the package to its kind and version.
// The formats are those of src/update/package_signature.h; the file is checked with the program's own
// verifier before the tool reports success. Exit 0 on success, 1 when something failed, 2 on a usage
// error.
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/files.h"
#include "update/http_fetch.h"
#include "update/package_signature.h"

namespace {

// The secret key file holds the 32-byte seed as 64 hexadecimal digits and a newline.
constexpr size_t kSeedBytes = crypto_sign_SEEDBYTES;

struct KeyPair {
  PublicKey public_key{};
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
  ~KeyPair() { sodium_memzero(secret_key.data(), secret_key.size()); }
};

std::string Hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: korvane_sign keygen SECRET_KEY_FILE\n"
               "       korvane_sign sign SECRET_KEY_FILE software|firmware VERSION PACKAGE.zip\n");
  return 2;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "korvane_sign: %s\n", why.c_str());
  return 1;
}

bool ReadKey(const std::filesystem::path& file, KeyPair& key, std::string& why) {
  std::string text;
  if (!ReadFileBytes(file, text, 1024)) {
    why = file.string() + " cannot be read";
    return false;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  std::array<uint8_t, kSeedBytes> seed{};
  bool ok = text.size() == 2 * kSeedBytes;
  for (size_t i = 0; ok && i < seed.size(); ++i) {
    const int hi = Digit(text[2 * i]);
    const int lo = Digit(text[2 * i + 1]);
    ok = hi >= 0 && lo >= 0;
    seed[i] = static_cast<uint8_t>(ok ? hi * 16 + lo : 0);
  }
  sodium_memzero(text.data(), text.size());
  if (!ok) {
    why = file.string() + " is not a secret key (64 hexadecimal digits)";
    return false;
  }
  crypto_sign_seed_keypair(key.public_key.data(), key.secret_key.data(), seed.data());
  sodium_memzero(seed.data(), seed.size());
  return true;
}

int KeyGen(const std::filesystem::path& file) {
  std::array<uint8_t, kSeedBytes> seed{};
  randombytes_buf(seed.data(), seed.size());
  KeyPair key;
  crypto_sign_seed_keypair(key.public_key.data(), key.secret_key.data(), seed.data());
  std::string text = Hex(seed) + "\n";
  sodium_memzero(seed.data(), seed.size());
  // O_EXCL: an existing key is never replaced, which would orphan every key already shipped.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(file.string() + " cannot be created (" + std::strerror(errno) + ")");
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  sodium_memzero(text.data(), text.size());
  if (::close(fd) != 0 || !written) return Fail(file.string() + " was not written");
  std::printf("%s\n", Hex(key.public_key).c_str());
  return 0;
}

int Sign(const std::filesystem::path& key_file, std::string_view kind_name, std::string_view version,
         const std::filesystem::path& package_file) {
  PackageKind kind;
  if (kind_name == "software") {
    kind = PackageKind::kSoftware;
  } else if (kind_name == "firmware") {
    kind = PackageKind::kFirmware;
  } else {
    return Usage();
  }
  if (!IsPackageVersion(kind, version)) {
    return Fail(std::string(version) + " is not a " + std::string(kind_name) +
                (kind == PackageKind::kSoftware ? " version (digits and dots, up to 10 characters)"
                                                : " version (1 to 9 hexadecimal digits)"));
  }
  std::string why;
  KeyPair key;
  if (!ReadKey(key_file, key, why)) return Fail(why);
  std::string package;
  if (!ReadFileBytes(package_file, package, PackageFetchLimits().max_bytes)) {
    return Fail(package_file.string() + " cannot be read (or is larger than a download may be)");
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(package.data()), package.size());
  const std::string message = SignedMessage(kind, version, bytes);
  if (message.empty()) return Fail("libsodium could not be initialised");
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.secret_key.data());
  const std::string text = SignatureFileText(kind, version, signature);
  const SignatureCheck check = VerifyPackageSignature(bytes, text, kind, key.public_key);
  if (!check.valid) return Fail("the signature made does not verify: " + check.reason);
  std::filesystem::path signature_file = package_file;
  signature_file += ".sig";
  if (!WriteFileAtomic(signature_file, text)) return Fail(signature_file.string() + " cannot be written");
  std::printf("%s: %s %s\n", signature_file.c_str(), PackageKindName(kind), std::string(version).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return Fail("libsodium could not be initialised");
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "keygen" && argc == 3) return KeyGen(argv[2]);
  if (command == "sign" && argc == 6) return Sign(argv[2], argv[3], argv[4], argv[5]);
  return Usage();
}
