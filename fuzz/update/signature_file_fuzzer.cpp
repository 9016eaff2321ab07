// A signature file is the server's: whatever it holds, reading it must not crash, and without the
// publisher's secret key nothing it says makes a package valid.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/package_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arbitrary bytes as the key: nobody holds a secret key for them, so no input may come out valid.
  static const PublicKey kKey = {0x3d, 0x40, 0x17, 0xc3, 0xe8, 0x43, 0x89, 0x5a, 0x92, 0xb7, 0x0a,
                                 0xa7, 0x4d, 0x1b, 0x7e, 0xbc, 0x9c, 0x98, 0x2c, 0xcf, 0x2e, 0xc4,
                                 0x96, 0x8c, 0xc0, 0xcd, 0x55, 0xf1, 0x2a, 0xf4, 0x66, 0x0c};
  static const uint8_t kPackage[] = {'P', 'K', 5, 6};
  if (size == 0) return 0;
  const PackageKind kind = data[0] & 1 ? PackageKind::kFirmware : PackageKind::kSoftware;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const SignatureCheck check = VerifyPackageSignature(kPackage, file, kind, kKey);
  if (check.valid || check.reason.empty() || !check.version.empty()) std::abort();
  return 0;
}
