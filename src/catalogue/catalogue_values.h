// Conversions of the attribute texts of config.xml and the device files. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Hexadecimal text without prefix ("1209") to a number. Reading stops at the first character that is not
// a hexadecimal digit, so "0x1209" gives 0 and "12G4" gives 0x12; no digits give 0. Saturates at
// 0xFFFFFFFF.
uint32_t ParseHexId(std::u16string_view text);

// A colour written as one leading character (normally "#") and six hexadecimal digits RRGGBB, to the
// colour integer R + G x 256 + B x 65536 (red in the low byte). Shorter or non-hexadecimal texts are not
// colours: the result is then 0 and *ok (when given) false.
uint32_t ParseColour(std::u16string_view text, bool* ok = nullptr);

// A callout position "x1#x2#y": three decimal integers (as atoi reads them) separated by "#". Missing
// parts are 0. The callout line runs from (x1, y) to (x2, y).
struct CalloutRect {
  int x1 = 0;
  int x2 = 0;
  int y = 0;
};
CalloutRect ParseCalloutRect(std::u16string_view text);

// An Ed25519 public key as configured in config.xml (`upgrade` element) and the device files (`firmware`
// element): attribute "public_key", exactly 64 hexadecimal digits (either case), no prefix or blanks.
// False, with key zeroed, for anything else, including an empty text.
inline constexpr std::u16string_view kPublicKeyAttribute = u"public_key";
bool ParsePublicKeyHex(std::u16string_view text, std::array<uint8_t, 32>& key);
