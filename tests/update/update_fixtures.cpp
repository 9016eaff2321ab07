/*
 * Builds the packages, keys and signatures that update tests feed to the code under test, and
 * reads and writes files for them. BuildZip writes an archive to a temporary folder and returns
 * its bytes through ReadAll. InflationBomb prepares an entry whose data is already deflated, for
 * BuildZip to store with a false size. Failures in making an archive or key come back as empty or
 * default values, not as exceptions.
 */
#include "update/update_fixtures.h"

#include <sodium.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "test_support/temp_dir.h"

std::string BuildZip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "built.zip";
  zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    // The Unix mode belongs in the upper 16 bits of the external attributes.
    info.external_fa = static_cast<uLong>(entry.unix_mode) << 16;
    // A claimed size means entry.data is already deflated: minizip then stores the bytes as they
    // are and records the size given at closing, true or not.
    const bool raw = entry.claimed_size.has_value();
    // Version made by: Unix (3), so that the mode bits count.
    ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 1) == ZIP_OK;
    ok =
        ok && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
    if (raw) {
      ok = ok && zipCloseFileInZipRaw64(zip, *entry.claimed_size, 0) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
  }
  // zipClose stands first so that it runs even when an entry failed. It also writes the central
  // directory, so the file can be read only after it.
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  return ok ? ReadAll(file) : std::string{};
}

ZipEntry InflationBomb(const std::string& name, uint64_t claimed, uint64_t actual) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream without zlib header or checksum, the form a
  // zip entry holds.
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  // Works through actual in steps of at most 1 MiB: 2.5 MiB takes 1, 1 and 0.5, and only the last
  // step passes Z_FINISH.
  for (uint64_t done = 0; done < actual;) {
    const size_t take = static_cast<size_t>(std::min<uint64_t>(zeros.size(), actual - done));
    done += take;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(take);
    const int flush = done == actual ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean more output is waiting, so deflate is called again until
    // it leaves room.
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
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
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure.
  if (sodium_init() < 0) return {};
  SigningKey key;
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  return key;
}

std::string SignatureFile(const SigningKey& key, std::string_view package) {
  std::array<uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(package.data()),
                       package.size(), key.secret_key.data());
  // 64 signature bytes become 128 lower-case digits and a line end.
  return Hex(signature) + "\n";
}

std::string Hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    // High half first: 0xA7 gives "a7".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened yields an empty string, the same as an empty file.
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& data) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> paths;
  std::error_code error;
  // With the error_code forms, a missing folder gives the end iterator and so an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    paths.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  // Directory order is unspecified; sorting lets a test compare the list with a fixed one.
  std::sort(paths.begin(), paths.end());
  return paths;
}
