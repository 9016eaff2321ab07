// Fuzz target: file bytes as LoadFile sees them (marks, declared encodings, conversion, parsing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xml/xml_document.h"
#include "xml_fuzz_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument doc;
  bool well_formed = doc.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  ExerciseDocument(doc, well_formed);
  return 0;
}
