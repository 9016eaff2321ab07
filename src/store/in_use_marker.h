// Tells whether everyone who used a database file before closed it cleanly, so that the thorough check
// of the file (which reads all of it) runs only when someone may have left it half-written.
//
// Every open store keeps a marker file of its own beside the database, "<database>.open-XXXXXX", locked
// (flock) for as long as it is open, and removes it when it closes. The lock goes with the process, so a
// marker that nobody holds was left by a program that ended without closing: a crash, a kill, a power
// cut. Markers of stores still open elsewhere (the window and the command-line tool use the same files)
// are held and do not count. Each database has its own markers; a folder that cannot take one makes
// every open look unclean, which only costs the check.
#pragma once

#include <string>

class InUseMarker {
 public:
  InUseMarker() = default;
  // Removes the marker, as Release does.
  ~InUseMarker();
  InUseMarker(const InUseMarker&) = delete;
  InUseMarker& operator=(const InUseMarker&) = delete;

  // True when a marker of database is there that no open store holds.
  static bool LeftBehind(const std::string& database);
  // Removes the markers of database that no open store holds (once the file has been checked).
  static void ClearLeftBehind(const std::string& database);

  // Places this store's own marker for database (keeping the one it holds for it, releasing one for
  // another file). False when it could not be made; the store then works without one.
  bool Take(const std::string& database);
  // Removes this store's marker: the database was closed cleanly. Nothing when none is held.
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string path_;      // the marker
  std::string database_;  // the file it is for
};
