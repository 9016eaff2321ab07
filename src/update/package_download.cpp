/*
 * Takes an update package, downloaded or local, to unpacked files and reports the stage that
 * failed. A download goes to disk and its signature to memory; the package is then read back
 * whole, and the later steps work on that copy. Both entry points end in VerifyAndUnpack, where
 * the signature check comes first, then the version check, the callback and the extraction. The
 * download path supplies the version check and deletes its file; the local path does neither.
 */
#include "update/package_download.h"

#include "base/files.h"
#include "base/text.h"
#include "update/version_check.h"

namespace {

PackageResult Failed(PackageFailure failure, std::string reason) {
  PackageResult result;
  result.failure = failure;
  result.reason = std::move(reason);
  return result;
}

// Ends a download that failed before VerifyAndUnpack. The error_code overload of remove reports
// through its argument, so a file that is already gone or cannot be deleted leaves the reason for
// the refusal intact.
PackageResult Refuse(const PackageRequest& request, PackageFailure failure, std::string reason) {
  std::error_code ignored;
  std::filesystem::remove(request.package_file, ignored);
  return Failed(failure, std::move(reason));
}

// Cancelled and too slow keep their own failure whichever of the two fetches met them; other
// errors take the stage the caller passes. An HTTP 404 thus becomes kDownload for the package but
// kSignature for the .sig file.
PackageFailure FailureOf(const FetchResult& fetched, PackageFailure otherwise) {
  if (fetched.status == FetchStatus::kCancelled) return PackageFailure::kCancelled;
  if (fetched.status == FetchStatus::kTooSlow) return PackageFailure::kTooSlow;
  return otherwise;
}

PackageResult NoKey() {
  return Failed(PackageFailure::kNoKey, "no public key is configured for this package");
}

// The order of the arguments matters: local comes first, so kServerNewer means that the second
// version is the newer one.
VersionOrder Compare(PackageKind kind, const std::string& local, const std::string& server) {
  const std::u16string a = Utf8ToWide(local);
  const std::u16string b = Utf8ToWide(server);
  return kind == PackageKind::kSoftware ? CompareVersions(a, b) : CompareFirmwareVersions(a, b);
}

// Whoever answers for the server may replay an old package its publisher once signed: only the one
// offered, and only when it is newer than what runs, is taken.
std::optional<std::string> VersionRefusal(const PackageRequest& request, const std::string& signed_version) {
  // Compared as text, so another spelling of the same version is refused too. With 106 offered and
  // 105 signed, the check ends here, before the running version is looked at.
  if (signed_version != request.version) {
    return "the package is signed as version " + signed_version + ", not the offered " + request.version;
  }
  if (!request.running_version.empty() &&
      Compare(request.kind, request.running_version, signed_version) != VersionOrder::kServerNewer) {
    return "the package's version " + signed_version + " is not newer than the running " +
           request.running_version;
  }
  return std::nullopt;
}

// Checked and unpacked from the same bytes in memory, so nothing can change the file in between.
// `refuse`, when given, says why the signed version is not taken, before anything is unpacked.
PackageResult VerifyAndUnpack(const std::string& package, std::string_view signature, PackageKind kind,
                              const std::optional<PublicKey>& key, const std::filesystem::path& folder,
                              const std::function<std::optional<std::string>(const std::string&)>& refuse,
                              const std::function<void()>& before_extract, const ExtractLimits& limits) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(package.data()), package.size());
  const SignatureCheck check = VerifyPackageSignature(bytes, signature, kind, key);
  if (!check.valid) return Failed(PackageFailure::kSignature, check.reason);
  if (refuse) {
    if (std::optional<std::string> why = refuse(check.version)) {
      PackageResult refused = Failed(PackageFailure::kVersion, std::move(*why));
      // The signature held, so the signed version goes back with the refusal; a signature failure
      // above leaves it empty.
      refused.version = check.version;
      return refused;
    }
  }
  // Called after the signature and version checks and before extraction starts. Extraction can
  // still fail afterwards, so the callback must not count on new files being there.
  if (before_extract) before_extract();
  ExtractResult extracted = ExtractPackage(bytes, folder, limits);
  if (!extracted.ok) return Failed(PackageFailure::kExtract, extracted.reason);
  PackageResult result;
  result.version = check.version;
  result.files = std::move(extracted.files);
  return result;
}

}  // namespace

PackageResult DownloadVerifiedPackage(const PackageRequest& request) {
  if (!request.key) return NoKey();
  const FetchResult fetched =
      FetchFile(request.url, request.package_file, request.progress, request.package_limits);
  if (!fetched.ok()) return Refuse(request, FailureOf(fetched, PackageFailure::kDownload), fetched.reason);

  std::string signature;
  const FetchResult signature_fetched = FetchBytes(request.url + ".sig", signature, request.signature_limits);
  if (!signature_fetched.ok()) {
    return Refuse(request, FailureOf(signature_fetched, PackageFailure::kSignature),
                  "no signature: " + signature_fetched.reason);
  }
  std::string package;
  if (!ReadFileBytes(request.package_file, package, request.package_limits.max_bytes)) {
    return Refuse(request, PackageFailure::kDownload, "the downloaded package cannot be read back");
  }
  PackageResult result = VerifyAndUnpack(
      package, signature, request.kind, request.key, request.folder,
      [&request](const std::string& version) { return VersionRefusal(request, version); },
      request.before_extract, request.extract_limits);
  std::error_code ignored;
  std::filesystem::remove(request.package_file, ignored);
  return result;
}

PackageResult UnpackVerifiedFile(const std::filesystem::path& package_file, PackageKind kind,
                                 const std::optional<PublicKey>& key, const std::filesystem::path& folder,
                                 const ExtractLimits& extract_limits) {
  if (!key) return NoKey();
  std::string package;
  if (!ReadFileBytes(package_file, package, PackageFetchLimits().max_bytes))
    return Failed(PackageFailure::kDownload, package_file.string() + " cannot be read");
  std::filesystem::path signature_file = package_file;
  // The += of a path appends text without a separator: fw.zip becomes fw.zip.sig, where /= would
  // name an entry inside fw.zip.
  signature_file += ".sig";
  std::string signature;
  if (!ReadFileBytes(signature_file, signature, TextFetchLimits().max_bytes))
    return Failed(PackageFailure::kSignature, "no signature: " + signature_file.string() + " cannot be read");
  // The two empty functions test false in VerifyAndUnpack, which then skips the version check and
  // the callback.
  return VerifyAndUnpack(package, signature, kind, key, folder, {}, {}, extract_limits);
}
