// A firmware package is the server's or the user's file: once its signature holds (each input is signed
// here with the fuzzer's own key, so the fuzzer gets past the check), whatever the ZIP holds, reading it
// must not crash, must write nothing outside its folder, and must take an image only when exactly one
// file is named as one, never an empty or oversized one.
#include <sodium.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "cli/firmware_image.h"
#include "fuzz/fuzz_folder.h"
#include "session/firmware_transfer.h"
#include "update/package_download.h"

namespace {

struct FuzzRoot {
  FuzzRoot() {
    if (sodium_init() < 0) std::abort();
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(public_key.data(), secret_key, seed);
  }
  FuzzFolder folder{"korvane-firmware-fuzz"};
  const std::filesystem::path& path = folder.path;
  PublicKey public_key{};
  unsigned char secret_key[crypto_sign_SECRETKEYBYTES] = {};
};

const FuzzRoot& Root() {
  static const FuzzRoot root;
  return root;
}

// The signature file the publisher would make for this package as firmware 106.
std::string SignatureText(const uint8_t* data, size_t size) {
  const std::string message = SignedMessage(PackageKind::kFirmware, "106", {data, size});
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), Root().secret_key);
  return SignatureFileText(PackageKind::kFirmware, "106", signature);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = Root().path;
  const std::filesystem::path folder = root / "unpacked";
  const std::filesystem::path package = root / "package.zip";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directory(folder);
  if (!WriteFileAtomic(package, std::string(reinterpret_cast<const char*>(data), size)) ||
      !WriteFileAtomic(root / "package.zip.sig", SignatureText(data, size)))
    return 0;
  ExtractLimits limits;
  limits.max_entries = 64;
  limits.max_entry_bytes = 2 << 20;
  limits.max_total_bytes = 4 << 20;
  const PackageResult unpacked =
      UnpackVerifiedFile(package, PackageKind::kFirmware, Root().public_key, folder, limits);
  // Signed by the publisher's key as firmware 106: the check must hold, and say so.
  if (unpacked.failure == PackageFailure::kSignature || unpacked.failure == PackageFailure::kNoKey ||
      unpacked.version != "106")
    std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name != "unpacked" && name != "package.zip" && name != "package.zip.sig") std::abort();
  }
  if (!unpacked.ok()) return 0;
  for (const std::filesystem::path& file : unpacked.files) {
    const auto inside = std::filesystem::relative(file, folder, ignored);
    if (inside.empty() || *inside.begin() == "..") std::abort();
  }
  std::string image, why;
  const bool taken = TakeFirmwareImage(unpacked.files, image, why);
  int named = 0;
  for (const std::filesystem::path& file : unpacked.files)
    named += IsFirmwareImageName(file.filename().string());
  if (taken != (named == 1 && !image.empty())) {
    // One named file that cannot be read as an image is refused with a reason, never taken.
    if (taken || why.empty()) std::abort();
  }
  if (taken && (image.empty() || image.size() > kMaxFirmwareImageBytes || !why.empty())) std::abort();
  return 0;
}
