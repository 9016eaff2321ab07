// Reading numbers and texts out of imported files, which are untrusted: a value is taken only when it
// is decimal text inside its range. Internal to the profile and macro files.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
// Whether an imported name or description may be stored. Text that did not decode is refused: the
// reader puts U+FFFD for each byte that is not UTF-8 (or not of the file's code page), and a UTF-16 file
// can hold half a surrogate pair; stored, either would show as a broken character in every list. So is
// a control character (below U+0020, U+007F, U+0080 to U+009F): shown in a terminal (korvanectl show)
// or a one-line list, it could move the cursor, retitle the window or hide text.
bool IsStorableText(std::u16string_view text);
// An attribute as text, cut to kMaxTextUnits; nothing when IsStorableText refuses it.
std::optional<std::u16string> Text(const XmlDocument& xml, std::u16string_view name);
// Cuts a text to kMaxTextUnits, never between the halves of a surrogate pair.
void CutText(std::u16string& text);

// Decimal text of a number, as files and the store write it.
std::u16string Decimal(int value);

// How every written file starts.
inline constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// Adds the element after the current one (or as the parent's last child) with its attributes in this
// order; false when the document refused one of them.
bool AddWith(XmlDocument& xml, std::u16string_view name,
             std::initializer_list<std::pair<std::u16string_view, std::u16string>> attributes);

}  // namespace file_values
