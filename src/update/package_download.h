// One update package from the server to unpacked files: download, signature check in memory, and
// extraction of those same verified bytes. The package file is deleted in every case once it was
// looked at (verified and unpacked, or refused), so a refused package leaves nothing behind to run or
// flash.
//
// Threads: the device worker.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/http_fetch.h"
#include "update/package_signature.h"
#include "update/zip_extract.h"

enum class PackageFailure {
  kNone,
  kNoKey,      // no public key configured: nothing was downloaded
  kDownload,   // the package could not be fetched or read back
  kCancelled,  // the download was called off (FetchLimits::cancelled); nothing is kept
  kTooSlow,    // the server sent too slowly or not in time; nothing is kept
  kSignature,  // the signature is missing, malformed or does not match
  kVersion,    // validly signed, but for another version than offered, or not newer than the running one
  kExtract,    // the verified package is not a ZIP file the rules accept
};

struct PackageRequest {
  PackageKind kind = PackageKind::kSoftware;
  std::string url;                     // the package; its signature is url + ".sig"
  std::string version;                 // the version offered: the signed one must be this
  std::string running_version;         // the signed one must be newer; empty: not known, not compared
  std::filesystem::path package_file;  // where the download goes
  std::filesystem::path folder;        // where it is unpacked (exists)
  std::optional<PublicKey> key;
  DownloadProgress* progress = nullptr;  // may be null
  std::function<void()> before_extract;  // runs once the package verified; may be empty
  FetchLimits package_limits = PackageFetchLimits();
  FetchLimits signature_limits = TextFetchLimits();
  ExtractLimits extract_limits;
};

struct PackageResult {
  PackageFailure failure = PackageFailure::kNone;
  std::string reason;                        // for the log
  std::string version;                       // the signed version, once the signature was valid
  std::vector<std::filesystem::path> files;  // unpacked, on success
  bool ok() const { return failure == PackageFailure::kNone; }
};

PackageResult DownloadVerifiedPackage(const PackageRequest& request);

// A package the user has as a file: its signature read from "<package>.sig" beside it, checked in memory
// against `key`, and those same bytes unpacked into `folder`. The user's files are left as they are.
// kDownload here means the package or its signature file cannot be read (or is larger than the
// download limits allow). The signed version comes back for the caller to compare; nothing here
// compares it.
PackageResult UnpackVerifiedFile(const std::filesystem::path& package_file, PackageKind kind,
                                 const std::optional<PublicKey>& key, const std::filesystem::path& folder,
                                 const ExtractLimits& extract_limits = {});
