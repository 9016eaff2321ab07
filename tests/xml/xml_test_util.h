// Helpers for the XmlDocument tests: readable UTF-16 literals and an outline of a document's elements.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "xml/xml_document.h"

inline std::string U8(std::u16string_view text) {
  return WideToUtf8(text);
}
inline std::u16string U16(std::string_view text) {
  return Utf8ToWide(text);
}

inline void OutlineElement(XmlDocument& doc, int depth, std::initializer_list<const char*> attributes,
                           std::string& out);

// The current element's following siblings (or the parent position's children when there is no
// current element), each with its subtree.
inline void OutlineLevel(XmlDocument& doc, int depth, std::initializer_list<const char*> attributes,
                         std::string& out) {
  while (doc.FindElement(u"")) OutlineElement(doc, depth, attributes, out);
}

// One line per element, indented by depth, with the values of the attributes named in `attributes`
// that are present. Walks with the public cursor only, so it checks the index the way callers see it.
inline void OutlineElement(XmlDocument& doc, int depth, std::initializer_list<const char*> attributes,
                           std::string& out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + U8(doc.GetTagName());
  for (const char* a : attributes) {
    std::u16string value = doc.GetAttribute(U16(a));
    if (!value.empty()) out += std::string(" ") + a + "=" + U8(value);
  }
  out += "\n";
  doc.EnterElement();
  OutlineLevel(doc, depth + 1, attributes, out);
  doc.LeaveElement();
}

class XmlDocumentTestPeer {
 public:
  static void ClearCursor(XmlDocument& doc) { doc.parent_ = doc.current_ = doc.child_ = 0; }
};

// Outline of the whole document, whatever the cursor was; the cursor is cleared afterwards.
inline std::string Outline(XmlDocument& doc, std::initializer_list<const char*> attributes = {}) {
  XmlDocumentTestPeer::ClearCursor(doc);
  std::string out;
  OutlineLevel(doc, 0, attributes, out);
  XmlDocumentTestPeer::ClearCursor(doc);
  return out;
}
