// A package from the server to unpacked files: the signature check refuses every tampered form, and
// the extraction refuses every entry that could write outside its folder or fill the disk.
#include "update/package_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support/temp_dir.h"
#include "test_support/test_http_server.h"
#include "test_support/update_fixtures.h"
#include "update/download_folder.h"

namespace {

using namespace std::chrono_literals;

// Takes packages through download, signature check, version check and extraction, then looks at
// what is left on disk. The fixture's Fetch puts a package and its signature on a local server and
// runs the complete download, while the ExtractPackage tests hand zip bytes straight to the
// extractor. Tables pair a refused input with a part of the expected reason, so a refusal for
// another cause does not pass. The last test covers the reset of the download folder, which the
// fixture needs before its first download.
FetchLimits Quick() {
  FetchLimits limits;
  limits.connect_timeout = 500ms;
  limits.total_timeout = 2000ms;
  return limits;
}

class PackageTest : public ::testing::Test {
 protected:
  // The reset also creates the folder that packages are saved and unpacked in. A failed assertion
  // in SetUp keeps the test body from running.
  void SetUp() override {
    ASSERT_NE(server_.port(), 0);
    ASSERT_TRUE(ResetDownloadFolder(dir_.path()));
  }
  // The defaults describe an acceptable update, 1.0.10 offered over 1.0.3, so a test that leaves
  // them alone is refused for some reason other than its version.
  PackageResult Fetch(const std::string& package, const std::optional<std::string>& signature,
                      bool key_configured, const std::string& offered = "1.0.10",
                      const std::string& running = "1.0.3") {
    server_.Serve("/pkg.zip", package);
    if (signature) {
      server_.Serve("/pkg.zip.sig", *signature);
    } else {
      // The server outlives a call, so the signature of the previous table row would otherwise
      // still be served to a row that is meant to have none.
      server_.Remove("/pkg.zip.sig");
    }
    PackageRequest request;
    request.kind = PackageKind::kSoftware;
    request.url = server_.Url("/pkg.zip");
    request.version = offered;
    request.running_version = running;
    // The package is saved in the folder it is unpacked into, so a listing of that folder also
    // shows whether the package file was removed.
    request.package_file = folder_ / "pkg.zip";
    request.folder = folder_;
    // Left unset, the key makes the download end with kNoKey before the package is requested.
    if (key_configured) request.key = key_.public_key;
    request.package_limits = Quick();
    request.signature_limits = Quick();
    return DownloadVerifiedPackage(request);
  }

  TestHttpServer server_;
  TempDir dir_;
  // Initialised from dir_, so it has to stay declared after it.
  std::filesystem::path folder_ = DownloadFolder(dir_.path());
  SigningKey key_ = NewSigningKey();
};

TEST_F(PackageTest, SignedPackageIsUnpackedAndItsFileRemoved) {
  const std::string package = BuildZip({{"Mouse-Setup-1.0.10", "#!/bin/sh\n"}, {"doc/readme.txt", "hi"}});
  // The signature covers the kind and version along with the package, and the call to Fetch must
  // offer the same version.
  const PackageResult result = Fetch(package, SignatureFile(key_, package, "software", "1.0.10"), true);
  ASSERT_TRUE(result.ok()) << result.reason;
  // The listing is recursive and compared whole: a remaining pkg.zip would make it fail.
  EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"Mouse-Setup-1.0.10", "doc", "doc/readme.txt"}));
  EXPECT_EQ(ReadAll(folder_ / "doc/readme.txt"), "hi");
  struct stat info {};
  ASSERT_EQ(::stat((folder_ / "Mouse-Setup-1.0.10").c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves read and write for the owner, even for an entry
  // that begins like a script.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "nothing unpacked is executable or readable by others";
}

TEST_F(PackageTest, TamperedPackagesAreRefusedAndDeleted) {
  const std::string good = BuildZip({{"Mouse-Setup-1.0.10", std::string(3000, 'p')}});
  for (const Tamper& c : TamperCases(good, key_, "software", "1.0.10")) {
    SCOPED_TRACE(c.name);
    const PackageResult result = Fetch(c.package, c.signature, c.key_configured);
    EXPECT_FALSE(result.ok());
    // The row without a key has a failure of its own, so a missing key is not mistaken for a bad
    // signature.
    EXPECT_EQ(result.failure, c.key_configured ? PackageFailure::kSignature : PackageFailure::kNoKey);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(Listing(folder_).empty()) << "the package is deleted and nothing of it unpacked";
  }
  // The server counts requests over the whole loop. One row has no key and makes no request, hence
  // the number of rows minus one.
  EXPECT_EQ(server_.Requests("/pkg.zip"),
            static_cast<int>(TamperCases(good, key_, "software", "1.0.10").size()) - 1)
      << "without a key nothing is downloaded";
}

// Whoever answers for the server can serve any package the publisher ever signed: one signed for
// another version than offered, or for one not newer than what runs, is refused before unpacking.
TEST_F(PackageTest, ASignedPackageIsTakenOnlyAsTheNewerVersionItWasSignedFor) {
  struct Case {
    const char* name;
    const char* signed_as;
    const char* offered;
    const char* running;  // "": not known
    bool taken;
  };
  // Versions compare by numeric parts: 1.0.10 is newer than 1.0.3 because 10 > 3, although it
  // sorts lower as text. "1.0" equals "1.0.0", so that row is refused as not newer. In the second
  // row 1.0.2 is validly signed but differs from the offered 1.0.10.
  const Case cases[] = {
      {"as offered, newer", "1.0.10", "1.0.10", "1.0.3", true},
      {"old package under a new version text", "1.0.2", "1.0.10", "1.0.3", false},
      {"offered as older than it is", "1.0.10", "1.0.2", "1.0.3", false},
      {"the running version again", "1.0.3", "1.0.3", "1.0.3", false},
      {"older than the running one", "0.9", "0.9", "1.0.0", false},
      {"same version in other words", "1.0", "1.0", "1.0.0", false},
      {"nothing known runs", "1.0.2", "1.0.2", "", true},
  };
  const std::string package = BuildZip({{"Mouse-Setup", "#!/bin/sh\n"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PackageResult result =
        Fetch(package, SignatureFile(key_, package, "software", c.signed_as), true, c.offered, c.running);
    EXPECT_EQ(result.ok(), c.taken) << result.reason;
    // The result carries the version from the signature, not the offered one, and does so for
    // refused packages too.
    EXPECT_EQ(result.version, c.signed_as);
    if (!c.taken) {
      EXPECT_EQ(result.failure, PackageFailure::kVersion);
      EXPECT_NE(result.reason.find(c.signed_as), std::string::npos) << result.reason;
      EXPECT_TRUE(Listing(folder_).empty()) << "nothing unpacked, the package deleted";
    }
    // A row that is taken leaves its unpacked files behind, and the next refused row expects an
    // empty folder.
    ASSERT_TRUE(ResetDownloadFolder(dir_.path()));
  }
}

// The signing key's holder is not the only danger: a signed package may still carry entries that would
// write outside the folder. Each is refused, with nothing left behind, inside or outside.
TEST(ExtractPackage, RefusesEntriesThatLeaveTheFolderOrFillTheDisk) {
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    const char* why;  // a part of the reason given
  };
  std::vector<ZipEntry> many;
  // The entries are empty and have distinct names, so neither their size nor a duplicate can be
  // the cause of the refusal.
  for (int i = 0; i < 100000; ++i) many.push_back({"f" + std::to_string(i), ""});
  // The octal mode is that of a Unix symbolic link (0120000) with permissions 0777, and the
  // content is the link's target. The row using it adds link/x, which would be written through the
  // link if it were created.
  ZipEntry link{"link", "/etc/passwd", 0120777};
  const Case cases[] = {
      {"parent part", {{"ok.txt", "fine"}, {"../x", "escaped"}}, "\"..\" part"},
      {"parent part inside", {{"a/../../x", "escaped"}}, "\"..\" part"},
      {"absolute", {{"/tmp/abs", "escaped"}}, "absolute"},
      {"backslashes", {{"a\\..\\x", "escaped"}}, "backslash"},
      {"drive letter", {{"C:x", "escaped"}}, "drive letter"},
      {"link entry", {link, {"link/x", "through the link"}}, "link"},
      {"duplicate names", {{"same", "first"}, {"same", "second"}}, "cannot create"},
      {"claims 1 KiB, inflates to 1 GiB", {InflationBomb("bomb", 1024, uint64_t(1) << 30)}, "(bomb)"},
      {"100 000 entries", many, "entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Unpacking one level below the temporary directory keeps an escape in view: "../x" would land
    // beside "temp" and show up in the listing, as would a harmless ok.txt left inside it.
    const std::filesystem::path folder = dir.path() / "temp";
    std::filesystem::create_directory(folder);
    const std::string zip = BuildZip(c.entries);
    // An empty result from BuildZip would be refused as well, but as a broken archive, and the row
    // would then test nothing about its entries.
    ASSERT_FALSE(zip.empty());
    const ExtractResult result =
        ExtractPackage({reinterpret_cast<const uint8_t*>(zip.data()), zip.size()}, folder);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find(c.why), std::string::npos) << result.reason;
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"temp"})) << result.reason;
  }
}

// Honest headers are read before anything is written: a package too large for the caps or for the disk
// is refused whole, not after it wrote what fitted.
TEST(ExtractPackage, RefusesBeforeWritingWhatTheDirectorySaysWillNotFit) {
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    ExtractLimits limits;
    const char* why;
  };
  // Each row trips one cap alone: five entries of 1024 bytes stay under 2048 apiece but add up to
  // 5120, over 4096; the 3000-byte entry is over 2048 while its total of 3001 fits.
  ExtractLimits small;
  small.max_entry_bytes = 2048;
  small.max_total_bytes = 4096;
  // With both caps out of the way, free disk space is the one size check left to refuse the
  // package.
  ExtractLimits unlimited;
  unlimited.max_entry_bytes = UINT64_MAX;
  unlimited.max_total_bytes = UINT64_MAX;
  std::vector<ZipEntry> five;
  for (int i = 0; i < 5; ++i)
    five.push_back({"part" + std::to_string(i), std::string(1024, static_cast<char>('a' + i))});
  // 4096 entries that each claim just under 4 GiB: 16 TiB, more than any disk here has free.
  std::vector<ZipEntry> vast;
  // Claims a huge size but carries no data, so the archive itself stays small enough to build in
  // memory.
  const ZipEntry claim = InflationBomb("huge", 0xFFFFFFFEu, 0);
  for (int i = 0; i < 4096; ++i) {
    vast.push_back(claim);
    // Distinct names keep the entries from being refused as duplicates.
    vast.back().name += std::to_string(i);
  }
  const Case cases[] = {
      {"five honest entries over the total", five, small, "add up to more than 4096"},
      {"one honest entry over the cap", {{"ok", "x"}, {"big", std::string(3000, 'b')}}, small, "(big)"},
      {"more than the disk holds", vast, unlimited, "free space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string zip = BuildZip(c.entries);
    ASSERT_FALSE(zip.empty());
    const ExtractResult result =
        ExtractPackage({reinterpret_cast<const uint8_t*>(zip.data()), zip.size()}, dir.path(), c.limits);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find(c.why), std::string::npos) << result.reason;
    // For the first two rows this also shows that the entries that would have fitted were not
    // written before the refusal.
    EXPECT_TRUE(Listing(dir.path()).empty());
  }
}

TEST(ExtractPackage, RefusesWhatIsNotAZipFile) {
  TempDir dir;
  // The second input starts with the signature of a zip entry header, so looking at the first
  // bytes alone would not be enough to refuse it.
  for (const std::string& bytes :
       {std::string(), std::string("PK\x03\x04 not really"), std::string(100, 'x')}) {
    const ExtractResult result =
        ExtractPackage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, dir.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Listing(dir.path()).empty());
  }
}

TEST(DownloadFolder, ResetRemovesOnlyInsideTheDataFolder) {
  TempDir data, outside;
  WriteAll(outside.path() / "keep", "mine");
  // The first reset creates the folder; the one after the link and the old file are added has
  // something to remove.
  ASSERT_TRUE(ResetDownloadFolder(data.path()));
  const std::filesystem::path temp = DownloadFolder(data.path());
  std::filesystem::create_directory_symlink(outside.path(), temp / "link");
  WriteAll(temp / "old.zip", "old");
  ASSERT_TRUE(ResetDownloadFolder(data.path()));
  EXPECT_TRUE(Listing(temp).empty());
  EXPECT_EQ(ReadAll(outside.path() / "keep"), "mine") << "a link inside is removed, not followed";

  // "temp" itself a link: the link goes, a private folder takes its place.
  std::filesystem::remove_all(temp);
  // From here on, writing to or clearing "temp" without looking at what it is would act on the
  // outside folder.
  std::filesystem::create_directory_symlink(outside.path(), temp);
  ASSERT_TRUE(ResetDownloadFolder(data.path()));
  EXPECT_FALSE(std::filesystem::is_symlink(temp));
  EXPECT_EQ(ReadAll(outside.path() / "keep"), "mine");

  // The data folder must be an absolute path below the root: an empty path, a relative one and the
  // root itself return false.
  EXPECT_FALSE(ResetDownloadFolder(""));
  EXPECT_FALSE(ResetDownloadFolder("relative"));
  EXPECT_FALSE(ResetDownloadFolder("/"));
}

}  // namespace
