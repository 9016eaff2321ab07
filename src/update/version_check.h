// The version rules of the update checks: how a local and a server version compare, and which texts
// are taken as versions at all. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

enum class VersionOrder {
  kServerNewer,
  kSame,
  kLocalNewer,
  kNotVersions,  // one of the two texts is not a version of its kind: nothing can be said
};

// A software version: decimal numbers joined by single dots ("1.0.10"); every part has a digit and
// nothing else, so "", "1..2", "1.", ".", "1.0a" and "...." are not versions.
bool IsSoftwareVersion(std::u16string_view text);

// Software versions compared part by part as decimal numbers of any length, a missing part counting as
// 0: 1.0 and 1.0.0 are the same version, 1.0.10 is newer than 1.0.3, 0.9 is older than 1.0.0.
VersionOrder CompareVersions(std::u16string_view local, std::u16string_view server);

// Firmware versions are the mouse's "%X%02X" text (major, then the minor as two digits): compared as
// hexadecimal numbers, which orders them as (major, minor) pairs ("10A" is newer than "109"). Texts
// other than 1 to 16 hexadecimal digits are not firmware versions.
VersionOrder CompareFirmwareVersions(std::u16string_view local, std::u16string_view server);

// A software version text from the server: a software version of 1 to 10 characters ("1.0.10").
// Anything else (an error page, a redirect notice, a name with a path in it) is not a version.
bool IsServerSoftwareVersion(std::u16string_view text);

// A firmware version text from the server: 1 to 9 hexadecimal digits, the form the mouse's own version
// takes ("105", "1A03").
bool IsServerFirmwareVersion(std::u16string_view text);

// A firmware version as the labels show it: the first character, ".", the last two ("105" -> "1.05").
// Texts shorter than three characters show what they have.
std::u16string FirmwareVersionForLabel(std::u16string_view version);
