#include "xml_fuzz_exercise.h"

#include <string>

// Test access (declared a friend by XmlDocument): walking the live index from the top needs a cleared
// cursor, which the public operations give only through a fresh parse.
class XmlDocumentTestPeer {
 public:
  static void ClearCursor(XmlDocument& doc) { doc.parent_ = doc.current_ = doc.child_ = 0; }
};

namespace {

const char16_t* const kNames[] = {u"a", u"v", u"value", u"encoding", u"x"};

// Element names and attribute values, depth first, through the public cursor only.
void Walk(XmlDocument& doc, std::u16string& out, int& budget) {
  while (budget-- > 0 && doc.FindElement(u"")) {
    out += doc.GetTagName();
    for (const char16_t* name : kNames) {
      out += u'|';
      out += doc.GetAttribute(name);
    }
    out += u'\n';
    if (doc.EnterElement()) {
      Walk(doc, out, budget);
      doc.LeaveElement();
    }
  }
}

std::u16string WalkAll(XmlDocument& doc) {
  XmlDocumentTestPeer::ClearCursor(doc);
  std::u16string out;
  int budget = 5000;
  Walk(doc, out, budget);
  XmlDocumentTestPeer::ClearCursor(doc);
  return out;
}

}  // namespace

void ExerciseDocument(XmlDocument& doc, bool well_formed) {
  WalkAll(doc);
  // Edit a few places: attributes on the root and its first child, an element after that child and one
  // inside the new element (which opens it up).
  if (doc.FindElement(u"")) {
    doc.SetAttribute(u"v", u"<&\"'>");
    doc.EnterElement();
    if (doc.FindElement(u"")) {
      doc.SetAttribute(u"a", u"1");
      doc.AddElement(u"added");
      doc.SetAttribute(u"x", u"2");
      doc.EnterElement();
      doc.AddElement(u"inner");
    } else {
      doc.AddElement(u"only");
    }
  }
  if (!well_formed) return;
  // A well-formed document stays well-formed, and its live index equals a fresh parse of its text.
  XmlDocument fresh;
  if (!fresh.SetText(doc.GetText())) __builtin_trap();
  if (WalkAll(doc) != WalkAll(fresh)) __builtin_trap();
}
