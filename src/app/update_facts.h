// What the update tasks find and report, as facts: which check, what it found, why an update did not
// happen, how far a flash has come. The words the user sees for them are features/update_state.h's.
#pragma once

enum class UpdateKind : int { kSoftware = 1, kFirmware = 2 };

// The update states of the version checks: before the first check, a newer version, up to date, no
// version to compare with.
inline constexpr int kUpdateUnknown = 0;
inline constexpr int kUpdateAvailable = 1;
inline constexpr int kUpdateCurrent = 2;
// The check got no version: no answer from the server, an error page, or a text that is no version.
inline constexpr int kUpdateUnreachable = 3;

// Why an update did not happen.
enum class UpdateFailure : int {
  kDownload,   // no version, no answer, a package without what it should hold, an installer not started
  kNoKey,      // no public key is configured, so nothing is downloaded
  kRefused,    // the package's signature does not match the key
  kFlash,      // the mouse has no update interface, or stopped answering during the flash
  kCancelled,  // the user called the download off: nothing to tell, the window is already closed
  kTooSlow,    // the server sent too slowly, or not in time, and the download was ended
};

// What a check the user asked for found when it offers nothing: each ends with a notice.
enum class CheckAnswer : int {
  kCurrent,       // the newest version is installed
  kNoAnswer,      // the server (or the mouse) gave no version
  kNotOverCable,  // the mouse does not tell its firmware version over the cable, so nothing can be compared
};

// The steps of a firmware update, for its progress window.
enum class FlashStep : int { kDownloading, kUnpacking, kFlashing, kDone };
