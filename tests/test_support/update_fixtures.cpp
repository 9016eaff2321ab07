/*
 * Makes the inputs and the broken deliveries for update tests with real libraries. A ZIP goes
 * through a temporary file and comes back as bytes; those bytes are hashed, joined with kind and
 * version, signed, and wrapped in a three-line text. The message and the text are built by
 * separate helpers, so TamperCases can sign one thing and print another. The file helpers at the
 * end serve BuildZip and are open to tests as well.
 */
#include "test_support/update_fixtures.h"

#include <sodium.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "test_support/temp_dir.h"

// minizip writes to a path, so the archive is made in a TempDir and read back after zipClose,
// which writes the central directory; before that the file is no complete ZIP.
std::string BuildZip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "built.zip";
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    // A Unix mode sits in the upper 16 bits of the external attributes: 0100644 (0x81A4) becomes
    // 0x81A40000.
    info.external_fa = static_cast<uLong>(entry.unix_mode) << 16;
    // In raw mode minizip stores the data untouched, so it must already be a raw deflate stream,
    // as InflationBomb makes it.
    const bool raw = entry.claimed_size.has_value();
    // Version made by: Unix (3), so that the mode bits count.
    ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 1) == ZIP_OK;
    // After a first failure, ok short-circuits the minizip calls for this entry and the later
    // ones; only zipClose still runs.
    ok =
        ok && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
    if (raw) {
      // minizip can't derive size or CRC from data it didn't compress, so both are passed here:
      // the claimed size, and 0 as the CRC.
      ok = ok && zipCloseFileInZipRaw64(zip, *entry.claimed_size, 0) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
  }
  // zipClose stands left of && so that it runs, and frees the handle, even when an entry failed.
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  return ok ? ReadAll(file) : std::string{};
}

ZipEntry InflationBomb(const std::string& name, uint64_t claimed, uint64_t actual) {
  // One megabyte of zeros deflated with a full flush is a self-contained run of blocks: repeated, it
  // inflates to as many megabytes without deflating them all; an empty final block ends the stream.
  constexpr size_t kMegabyte = 1 << 20;
  // Negative window bits give deflate data without the zlib header and trailer, the form a ZIP
  // entry holds.
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> zeros(kMegabyte, 0);
  std::vector<unsigned char> buffer(kMegabyte);
  // Makes a single deflate call and returns what it produced. One call is enough because a
  // megabyte of zeros shrinks to far less than the buffer; the stream's state carries over from
  // one call to the next.
  auto run = [&](unsigned char* in, size_t size, int flush) {
    stream.next_in = in;
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    deflate(&stream, flush);
    return std::string(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
  };
  // The order matters: the full flush ends the data on a byte boundary and resets the dictionary,
  // so copies can follow each other, and only then may Z_FINISH produce the closing block.
  const std::string megabyte = run(zeros.data(), zeros.size(), Z_FULL_FLUSH);
  const std::string end = run(nullptr, 0, Z_FINISH);
  deflateEnd(&stream);
  std::string out;
  // Adds whole megabytes, so actual is rounded up: 1.5 MiB gives two copies, 0 gives the closing
  // block alone.
  for (uint64_t done = 0; done < actual; done += kMegabyte) out += megabyte;
  out += end;
  ZipEntry entry;
  entry.name = name;
  entry.data = std::move(out);
  entry.claimed_size = claimed;
  return entry;
}

std::string SigningKey::PublicHex() const {
  return Hex(public_key);
}

SigningKey NewSigningKey() {
  // sodium_init returns 1 when it already ran, so repeated calls are fine and only a negative
  // result is a failure.
  if (sodium_init() < 0) return {};
  SigningKey key;
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  return key;
}

namespace {

// Signs exactly the bytes given, without adding kind or version; the 64-byte signature becomes 128
// hex digits.
std::string Sign(const SigningKey& key, std::string_view message) {
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.secret_key.data());
  return Hex(signature);
}

// The NULs keep the fields apart, so text can't move from kind to version and give the same
// message. For "software" and "1.2" the message is 8 + 1 + 3 + 1 + 32 = 45 bytes.
std::string BoundMessage(std::string_view package, std::string_view kind, std::string_view version) {
  std::array<uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(package.data()), package.size());
  std::string message(kind);
  // A char, not the literal "\0", which would append nothing because it reads as an empty C
  // string.
  message += '\0';
  message += version;
  message += '\0';
  message.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return message;
}

// Prints kind and version as given, whether or not the signature covers them; the tampered cases
// rely on that.
std::string FileText(std::string_view kind, std::string_view version, const std::string& hex) {
  return "kind=" + std::string(kind) + "\nversion=" + std::string(version) + "\ned25519=" + hex + "\n";
}

}  // namespace

std::string SignatureFile(const SigningKey& key, std::string_view package, std::string_view kind,
                          std::string_view version) {
  return FileText(kind, version, Sign(key, BoundMessage(package, kind, version)));
}

std::string BareSignatureFile(const SigningKey& key, std::string_view package) {
  return Sign(key, package) + "\n";
}

// High nibble first, in lower case: 0x3A becomes "3a".
std::string Hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Binary mode keeps the bytes as they are; a file that can't be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& data) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A missing folder gives an empty list, since the iterator then starts at its end. Sorting is
// needed because directory order is unspecified.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> paths;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

namespace {
// Toggling the lowest bit changes the byte whatever its value, so the copy surely differs. The
// offset must lie inside the string.
std::string Flip(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

}  // namespace

// Needs a non-empty good package, because the flipped and truncated cases index its first and last
// byte.
std::vector<Tamper> TamperCases(const std::string& good, const SigningKey& key, std::string_view kind,
                                std::string_view version) {
  const std::string good_signature = SignatureFile(key, good, kind, version);
  const SigningKey other = NewSigningKey();
  const std::string other_package = BuildZip({{"other.bin", "another package"}});
  // Ed25519 signing is deterministic here, so with_hex(hex) would equal good_signature; the
  // with_hex rows therefore differ from a good file in their digits alone.
  const std::string hex = Sign(key, BoundMessage(good, kind, version));
  const std::string other_kind = kind == "software" ? "firmware" : "software";
  // Still looks like a version: "1.2" becomes "1.20".
  const std::string other_version = std::string(version) + "0";
  auto with_hex = [&](const std::string& digits) { return FileText(kind, version, digits); };
  // The digit rows step around the right length of 128: 126 digits are 63 bytes, 130 are 65. The
  // base64 row has 4 + 84 = 88 characters, as many as 64 bytes take in base64. The trailing false
  // in the last row is key_configured; its package and signature are good.
  return {
      {"flipped byte at the start", Flip(good, 0), good_signature},
      {"flipped byte in the middle", Flip(good, good.size() / 2), good_signature},
      {"flipped byte at the end", Flip(good, good.size() - 1), good_signature},
      {"truncated", good.substr(0, good.size() - 1), good_signature},
      {"a byte appended", good + '\0', good_signature},
      {"empty file", "", good_signature},
      {"signature missing", good, std::nullopt},
      {"signature empty", good, ""},
      {"signature short", good, with_hex(hex.substr(0, 126))},
      {"signature long", good, with_hex(hex + "00")},
      {"signature not hex", good, with_hex("zz" + hex.substr(2))},
      {"signature as base64", good, with_hex("QUJD" + std::string(84, 'A'))},
      {"older form, over the bytes alone", good, BareSignatureFile(key, good)},
      {"only the signature line", good, "ed25519=" + hex + "\n"},
      {"lines in another order", good,
       "version=" + std::string(version) + "\nkind=" + std::string(kind) + "\ned25519=" + hex + "\n"},
      {"a line added", good, good_signature + "note=x\n"},
      {"version line edited", good, FileText(kind, other_version, hex)},
      {"signed for the other kind, its line edited", good,
       FileText(kind, version, Sign(key, BoundMessage(good, other_kind, version)))},
      {"signed as the other kind", good, SignatureFile(key, good, other_kind, version)},
      {"signed by another key", good, SignatureFile(other, good, kind, version)},
      {"signature of another package", good, SignatureFile(key, other_package, kind, version)},
      {"no key configured", good, good_signature, false},
  };
}
