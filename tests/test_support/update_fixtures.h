// What the update tests build for real: ZIP files (minizip), Ed25519 key pairs and detached signatures
// (libsodium), in the forms the program reads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ZipEntry {
  ZipEntry() = default;
  ZipEntry(std::string entry_name, std::string entry_data, uint32_t mode = 0100644)
      : name(std::move(entry_name)), data(std::move(entry_data)), unix_mode(mode) {}
  std::string name;
  std::string data;
  uint32_t unix_mode = 0100644;  // file type and permission bits, as a Unix zip tool records them
  // When set: the entry is stored deflated as given, and the header claims this uncompressed size
  // (with the CRC of `data`'s inflated form left to the caller's lie).
  std::optional<uint64_t> claimed_size;
};

// The bytes of a ZIP file holding the entries, in order. Empty when minizip failed.
std::string BuildZip(const std::vector<ZipEntry>& entries);
// An entry claiming `claimed` bytes whose data inflates to `actual` zero bytes.
ZipEntry InflationBomb(const std::string& name, uint64_t claimed, uint64_t actual);

struct SigningKey {
  std::array<uint8_t, 32> public_key{};
  std::array<uint8_t, 64> secret_key{};
  std::string PublicHex() const;  // 64 hex digits, as config.xml holds it
};
SigningKey NewSigningKey();
// The signature file's content, made here independently of the program's own code: "kind=", "version="
// and "ed25519=" lines, the signature over kind NUL version NUL SHA-256(package).
std::string SignatureFile(const SigningKey& key, std::string_view package, std::string_view kind,
                          std::string_view version);
// The older form, over the package's bytes alone: 128 lower-case hex digits and a newline.
std::string BareSignatureFile(const SigningKey& key, std::string_view package);

// One tampered delivery: what the server holds as the package and as its signature (nullopt: no
// signature file), and whether a key is configured at all.
struct Tamper {
  const char* name;
  std::string package;
  std::optional<std::string> signature;
  bool key_configured = true;
};
// Every way the delivery of `good`, signed with `key` as `kind` and `version`, can be broken: the
// package's bytes, its signature file, what the signature binds, or the key.
std::vector<Tamper> TamperCases(const std::string& good, const SigningKey& key, std::string_view kind,
                                std::string_view version);

std::string Hex(std::span<const uint8_t> bytes);
std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::string& data);
// Every path under folder, relative to it, sorted.
std::vector<std::string> Listing(const std::filesystem::path& folder);
