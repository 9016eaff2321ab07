// Reading numbers and texts out of imported files, which are untrusted: a value is taken only when it
// is decimal text inside its range. Internal to the profile and macro files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class XmlDocument;

namespace file_values {

// Texts longer than this are cut (names and descriptions are shown in one line of a list).
inline constexpr size_t kMaxTextUnits = 255;
// The largest 24-bit colour (red in the low byte).
inline constexpr int kMaxColour = 0xFFFFFF;

// An attribute as a number: a missing or empty attribute reads as 0, as written files never leave one
// out; anything but an optional minus and decimal digits, or a number beyond int, gives nothing.
std::optional<int> Number(const XmlDocument& xml, std::u16string_view name);
// The number when it lies in minimum..maximum.
std::optional<int> NumberIn(const XmlDocument& xml, std::u16string_view name, int minimum, int maximum);
// An attribute as text, cut to kMaxTextUnits.
std::u16string Text(const XmlDocument& xml, std::u16string_view name);

// Decimal text of a number, as files and the store write it.
std::u16string Decimal(int value);

}  // namespace file_values
