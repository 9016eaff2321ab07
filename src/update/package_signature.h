// Whether an update package is the one its publisher signed, for the version and kind it is offered
// as: a detached Ed25519 signature (the file "<package>.sig" beside the package) checked against the
// public key the running program already has (config.xml for software, the device file for firmware),
// never one the package brings.
//
// The signature binds the package to its kind and version, so that an old package, validly signed,
// cannot be offered again under a newer version's name. What is signed is
//
//   kind NUL version NUL SHA-256(package)        (kind "software" or "firmware"; the digest's 32 bytes)
//
// and the signature file is three lines of text, in this order (a final newline optional, CR before LF
// and blanks at a line's end ignored):
//
//   kind=firmware
//   version=106
//   ed25519=<the 64-byte signature as 128 hexadecimal digits, either case>
//
// The version is a software version ("1.0.10") or a firmware version ("106") as the checks take them
// from the server. Anything else is refused explicitly: a missing, empty, malformed or undecodable file,
// a signature over the bytes alone (the older form: 128 digits and nothing else), another kind, and a
// signature that does not match never count as valid. tools/package_signing makes these files.
//
// Threads: any.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using PublicKey = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

enum class PackageKind { kSoftware, kFirmware };

// "software" or "firmware", as the signature file and the signed bytes name the kind.
const char* PackageKindName(PackageKind kind);

// Whether `version` is a version of that kind (version_check.h's server forms).
bool IsPackageVersion(PackageKind kind, std::string_view version);

// The bytes the publisher's key signs for this package. Empty when libsodium cannot be initialised.
std::string SignedMessage(PackageKind kind, std::string_view version, std::span<const uint8_t> package);

// The signature file's text for a signature made over SignedMessage(kind, version, package).
std::string SignatureFileText(PackageKind kind, std::string_view version, const Signature& signature);

struct SignatureCheck {
  bool valid = false;
  std::string reason;   // why not; empty when valid
  std::string version;  // the version the publisher signed, when valid
};

// key: nullopt when none is configured (then nothing is ever valid). The caller compares the signed
// version with the one it offered and the one it runs.
SignatureCheck VerifyPackageSignature(std::span<const uint8_t> package, std::string_view signature_file,
                                      PackageKind kind, const std::optional<PublicKey>& key);
