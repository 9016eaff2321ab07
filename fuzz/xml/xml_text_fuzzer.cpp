// Fuzz target: SetText with any UTF-16 text (the input's bytes taken as little-endian units), so lone
// surrogates, NULs and every unit value reach the parser directly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xml/xml_document.h"
#include "xml_fuzz_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  XmlDocument doc;
  bool well_formed = doc.SetText(text);
  ExerciseDocument(doc, well_formed);
  return 0;
}
