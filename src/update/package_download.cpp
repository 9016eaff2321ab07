#include "update/package_download.h"

#include "base/files.h"

namespace {

PackageResult Refuse(const PackageRequest& request, PackageFailure failure, std::string reason) {
  std::error_code ignored;
  std::filesystem::remove(request.package_file, ignored);
  PackageResult result;
  result.failure = failure;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

PackageResult DownloadVerifiedPackage(const PackageRequest& request) {
  if (!request.key) {
    PackageResult result;
    result.failure = PackageFailure::kNoKey;
    result.reason = "no public key is configured for this package";
    return result;
  }
  const FetchResult fetched =
      FetchFile(request.url, request.package_file, request.progress, request.package_limits);
  if (!fetched.ok()) return Refuse(request, PackageFailure::kDownload, fetched.reason);

  std::string signature;
  const FetchResult signature_fetched = FetchBytes(request.url + ".sig", signature, request.signature_limits);
  if (!signature_fetched.ok()) {
    return Refuse(request, PackageFailure::kSignature, "no signature: " + signature_fetched.reason);
  }
  // Checked and unpacked from the same bytes in memory, so nothing can change the file in between.
  std::string package;
  if (!ReadFileBytes(request.package_file, package, request.package_limits.max_bytes)) {
    return Refuse(request, PackageFailure::kDownload, "the downloaded package cannot be read back");
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(package.data()), package.size());
  const SignatureCheck check = VerifyPackageSignature(bytes, signature, request.key);
  if (!check.valid) return Refuse(request, PackageFailure::kSignature, check.reason);

  if (request.before_extract) request.before_extract();
  ExtractResult extracted = ExtractPackage(bytes, request.folder, request.extract_limits);
  if (!extracted.ok) return Refuse(request, PackageFailure::kExtract, extracted.reason);
  std::error_code ignored;
  std::filesystem::remove(request.package_file, ignored);
  PackageResult result;
  result.files = std::move(extracted.files);
  return result;
}
