// INI text handling of OptionStore, kept apart so it can be tested on strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::internal {

// The value of `name` in the INI text (first match, name compared without ASCII case, white space
// around name and value trimmed, section headers and comment lines skipped). nullopt when absent.
std::optional<std::string> FindIniValue(std::string_view content, std::string_view name);

// The INI text with `name` set to `value`: the first line of that name is replaced in place, other
// lines are kept as they are; a new name is appended (after a "[General]" header when the text is
// empty).
std::string SetIniValue(std::string_view content, std::string_view name, std::string_view value);

// True when name and value can be stored without changing the meaning of other lines.
bool IsStorableIniPair(std::string_view name, std::string_view value);

// A name reduced to characters that are safe in a single path component: letters, digits, '.', '-',
// '_' and space are kept, everything else becomes '_'; "", "." and ".." become "Korvane".
std::string SafeFileComponent(std::string_view name);

}  // namespace platform::internal
