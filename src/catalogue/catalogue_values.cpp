#include "catalogue/catalogue_values.h"

#include "base/text.h"

uint32_t ParseHexId(std::u16string_view text) {
  uint64_t value = 0;
  for (char16_t c : text) {
    int digit = HexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

uint32_t ParseColour(std::u16string_view text, bool* ok) {
  if (ok) *ok = false;
  if (text.size() < 7) return 0;
  uint32_t rgb[3] = {0, 0, 0};
  for (int part = 0; part < 3; ++part) {
    int hi = HexDigitValue(text[1 + part * 2]);
    int lo = HexDigitValue(text[2 + part * 2]);
    if (hi < 0 || lo < 0) return 0;
    rgb[part] = static_cast<uint32_t>(hi * 16 + lo);
  }
  if (ok) *ok = true;
  return rgb[0] + rgb[1] * 256 + rgb[2] * 65536;
}

CalloutRect ParseCalloutRect(std::u16string_view text) {
  int values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    size_t hash = text.find(u'#');
    values[i] = AtoI(text.substr(0, hash));
    if (hash == std::u16string_view::npos) break;
    text.remove_prefix(hash + 1);
  }
  return CalloutRect{values[0], values[1], values[2]};
}

bool ParsePublicKeyHex(std::u16string_view text, std::array<uint8_t, 32>& key) {
  key.fill(0);
  if (text.size() != key.size() * 2) return false;
  std::array<uint8_t, 32> parsed{};
  for (size_t i = 0; i < parsed.size(); ++i) {
    int hi = HexDigitValue(text[i * 2]);
    int lo = HexDigitValue(text[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    parsed[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  key = parsed;
  return true;
}
