// The version rules of the update checks: how a local and a server version compare, and which server
// texts are taken as versions at all. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

// Splits both texts at "." and compares the parts in order as decimal numbers (digits up to the first
// non-digit; none gives 0). 1: the server's is newer; -1: the local one is newer; 0: equal; 2: the two
// have different numbers of parts (callers treat that as "offer the update", so 1.0 against 1.0.0 is
// offered).
int CompareVersions(std::u16string_view local, std::u16string_view server);

// A software version text from the server: 1 to 10 characters of digits and dots ("1.0.10"). Anything
// else (an error page, a redirect notice, a name with a path in it) is not a version.
bool IsServerSoftwareVersion(std::u16string_view text);

// A firmware version text from the server: 1 to 9 hexadecimal digits, the form the mouse's own version
// takes ("105", "1A03").
bool IsServerFirmwareVersion(std::u16string_view text);

// A firmware version as the labels show it: the first character, ".", the last two ("105" -> "1.05").
// Texts shorter than three characters show what they have.
std::u16string FirmwareVersionForLabel(std::u16string_view version);
