// The publisher's signing tool, run as a publisher runs it: the key it makes and the signature file it
// writes are what the program's verifier takes, bound to the kind and version given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "test_support/temp_dir.h"
#include "test_support/update_fixtures.h"
#include "update/package_signature.h"

namespace {

struct ToolRun {
  // Stays -1 unless the tool ends by itself, and no expectation below asks for -1.
  int code = -1;
  std::string out;
};

// The tool with the arguments, no shell; its standard output kept.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& out_file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only the child's stdout is redirected, so the test's own output is untouched. Mode "w"
    // empties the file first, which lets successive runs share one output file.
    FILE* out = std::freopen(out_file.c_str(), "w", stdout);
    // Leaving by _exit skips the exit handlers and buffered output the child inherited from the
    // test process.
    if (!out) ::_exit(127);
    std::vector<char*> argv;
    std::string tool = KORVANE_SIGN_BINARY;
    argv.push_back(tool.data());
    // execv wants writable char pointers while args is const. All copies are made before the first
    // pointer is taken, since a later reallocation could move the strings.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  // The wait comes before the read below, so the output is complete by then.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ToolRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out_file);
  return run;
}

// A view, not a copy: the text must outlive it. A temporary such as package + "x" lasts until the
// end of the full expression, long enough for the call it is passed to.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(SigningTool, SignsWhatTheVerifierTakesForThatKindAndVersionOnly) {
  TempDir dir;
  const std::filesystem::path key_file = dir.path() / "publisher.key";
  const ToolRun keygen = RunTool({"keygen", key_file.string()}, dir.path() / "out");
  ASSERT_EQ(keygen.code, 0);
  struct stat info {};
  ASSERT_EQ(::stat(key_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the secret key is the publisher's alone";
  PublicKey key{};
  // The key is the first line of the output; without a line end, find gives npos and the whole
  // output is parsed.
  ASSERT_TRUE(ParsePublicKeyHex(Utf8ToWide(keygen.out.substr(0, keygen.out.find('\n'))), key)) << keygen.out;
  // The signing below uses this same key file and is checked against the key printed by the first
  // run, so a replaced key would fail there too.
  EXPECT_EQ(RunTool({"keygen", key_file.string()}, dir.path() / "out").code, 1) << "a key is never replaced";

  const std::string package = BuildZip({{"firmware     -106.bin", "image"}});
  const std::filesystem::path package_file = dir.path() / "firmware-106.zip";
  WriteAll(package_file, package);
  ASSERT_EQ(
      RunTool({"sign", key_file.string(), "firmware", "106", package_file.string()}, dir.path() / "out").code,
      0);
  const std::string signature = ReadAll(dir.path() / "firmware-106.zip.sig");
  const SignatureCheck check = VerifyPackageSignature(Bytes(package), signature, PackageKind::kFirmware, key);
  EXPECT_TRUE(check.valid) << check.reason;
  EXPECT_EQ(check.version, "106");
  std::string crlf;
  for (char c : signature) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(VerifyPackageSignature(Bytes(package), crlf, PackageKind::kFirmware, key).valid)
      << "a file that passed through another system's line ends";
  // One thing changes at a time: first the kind, then a single byte appended to the package.
  EXPECT_FALSE(VerifyPackageSignature(Bytes(package), signature, PackageKind::kSoftware, key).valid);
  EXPECT_FALSE(VerifyPackageSignature(Bytes(package + "x"), signature, PackageKind::kFirmware, key).valid);

  // Each row spoils one argument: a dotted firmware version, a software version without digits, a
  // missing key file, a missing package.
  for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
           {"sign", key_file.string(), "firmware", "1.06", package_file.string()},
           {"sign", key_file.string(), "software", "....", package_file.string()},
           {"sign", (dir.path() / "none.key").string(), "firmware", "106", package_file.string()},
           {"sign", key_file.string(), "firmware", "106", (dir.path() / "absent.zip").string()},
       }) {
    EXPECT_EQ(RunTool(refused, dir.path() / "out").code, 1) << refused[3];
  }
  // An unknown kind gives exit code 2, apart from the 1 of the refusals above.
  EXPECT_EQ(
      RunTool({"sign", key_file.string(), "driver", "106", package_file.string()}, dir.path() / "out").code,
      2);
  // Has to come last: the refused runs name the same package, so a signature they wrote would land
  // in this file.
  EXPECT_EQ(ReadAll(dir.path() / "firmware-106.zip.sig"), signature) << "a refused run leaves it alone";
}

}  // namespace
