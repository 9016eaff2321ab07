// Files beside a database that belong to one living program: the marker of an open store, the new file
// a first start is building. Each is locked (flock) by its owner for as long as it needs it, and the lock
// goes with the process, so a file of that name that nobody holds was left by a program that ended
// without removing it (a crash, a kill, a power cut).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace store_internal {

// Makes a new file "<database><infix>XXXXXX" (private, 0600, close-on-exec) and locks it. Returns its
// descriptor (the lock lasts until it is closed) and puts its name in *path; -1 when none could be made.
int CreateHeldFile(const std::string& database, std::string_view infix, std::string* path);

// Runs visit(path) for every regular file named exactly "<database><infix>XXXXXX" that nobody holds,
// locked by this program for the visit; links are never followed. Stops when visit returns false.
void ForEachUnheldFile(const std::string& database, std::string_view infix,
                       const std::function<bool(const std::string& path)>& visit);

// Removes those files.
void RemoveUnheldFiles(const std::string& database, std::string_view infix);

}  // namespace store_internal
