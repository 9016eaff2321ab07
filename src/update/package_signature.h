// Whether an update package is the one its publisher signed: a detached Ed25519 signature (the file
// "<package>.sig" beside the package on the server) checked against the public key the running program
// already has (config.xml for software, the device file for firmware), never one the package brings.
//
// The signature file holds the 64-byte signature as 128 hexadecimal digits (either case), optionally
// followed by white space (a final newline). Anything else is refused explicitly: a missing, empty, short,
// long or undecodable signature never counts as valid.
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

struct SignatureCheck {
  bool valid = false;
  std::string reason;  // why not; empty when valid
};

// key: nullopt when none is configured (then nothing is ever valid).
SignatureCheck VerifyPackageSignature(std::span<const uint8_t> package, std::string_view signature_file,
                                      const std::optional<PublicKey>& key);
