// Small file helpers used by every layer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Reads a whole file into out. False when it cannot be opened or read, or is larger than max_bytes
// (out is then empty). A FIFO, socket or character device is read as ReadFromStream reads it.
bool ReadFileBytes(const std::filesystem::path& file, std::string& out, size_t max_bytes = size_t(64) << 20);

// Opens file for reading, close-on-exec. A FIFO, socket or character device (a file the user named, say
// `mkfifo f`, `<(cat x)` or /dev/stdin) is opened without blocking and *stream is set: read it with
// ReadFromStream, which waits a bounded time for each next bytes, so a pipe that nobody writes to ends
// as an error instead of holding the caller (the window's worker among them) for ever. -1 with errno.
int OpenForReading(const std::filesystem::path& file, bool* stream);
// read(2) on a descriptor from OpenForReading. For a stream, first waits up to quiet_ms for bytes or
// the writer's end; none in that time is -1 with errno ETIMEDOUT. 0 is the end of the file. EINTR is
// retried.
inline constexpr int kStreamQuietMs = 10000;
long ReadFromStream(int fd, bool stream, char* buffer, size_t size, int quiet_ms = kStreamQuietMs);

// What a write may do with the path it is given.
enum class WriteMode {
  kReplace,          // the file is replaced atomically (settings, options)
  kReplaceOrStream,  // as kReplace, but a FIFO or a character device (a terminal, /dev/null) that is
                     // there already gets the bytes in place (exports the user names on the command line)
};

// Writes data to a temporary file beside the file and renames it over it, so a reader sees the old or
// the new content, never a half-written one. A file that is a symbolic link is written through it (the
// file it names is replaced, the link stays), but only when the file it names exists, is a regular
// file and belongs to the effective user: as root, a planted link must not hand another user's file over
// to root. Anything else already at the path (a folder, a socket, another user's file, a dangling link,
// a device or FIFO under kReplace) is refused and never replaced; the refusal is logged with its reason.
// A new file is private (0600); one replaced keeps its mode. A FIFO without a reader is waited for a
// few seconds, then refused (ENXIO).
// Returns 0 when every byte was written (and, for a replaced file, synced), else an errno: that of the
// step that failed, or for a refusal EPERM (another user's file), EISDIR, ENOENT (dangling link), ELOOP
// or EINVAL (a kind of file that is never written).
int WriteFileChecked(const std::filesystem::path& file, std::string_view data,
                     WriteMode mode = WriteMode::kReplace);
// WriteFileChecked under kReplace; true when written.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& data);

// True when the folder exists and may hold the user's files: it (through links) is a folder owned by
// the effective user and not writable by others. Another user's folder, or one anybody may write (a
// shared /tmp), would let that user plant links and files the program then reads or writes through.
// False otherwise (missing included); the reason is logged.
bool IsOwnPrivateFolder(const std::filesystem::path& folder);

// A name that can only name a file inside the folder it is joined to: not empty, and without '/', '\\',
// NUL or "..". Names from data files (catalogue entries) must pass before they form a path.
bool IsPlainFileName(std::u16string_view name);

// True when path is a directory afterwards: creates every missing parent, then the path itself, each
// private to the user (0700). It says nothing of who owns a folder that was there: see
// IsOwnPrivateFolder.
bool CreateDirectoryTree(const std::filesystem::path& path);
