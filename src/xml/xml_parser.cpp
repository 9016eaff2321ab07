// The tokenizer and index builder behind LoadFile and SetText: one pass over the UTF-16 text, no
// allocation per element beyond the index's own growth.
#include <array>

#include "base/text.h"
#include "xml/xml_document_p.h"
#include "xml/xml_scan_p.h"
#include "xml/xml_syntax_p.h"

using xml_syntax::IsSpace;
using Record = XmlDocument::Record;

// Scans the text once, from one '<' to the next, and fills the document's index with element
// records. Run picks a handler by the unit after the '<'; it returns the offset to go on from, or
// kStop to end the scan. Start tags add a record under the innermost open element and push it on
// open_, and end tags search that stack and pop it. Syntax errors are reported and passed over,
// while unterminated markup and exceeded limits stop the scan. Parse must reset the index first,
// since record 0 is the root that everything links to.
class XmlParser {
 public:
  // Needs doc.index_ to exist already. s_ points into the document's text, which must not change
  // while the parser is in use.
  explicit XmlParser(XmlDocument& doc)
      : doc_(doc), index_(*doc.index_), s_(doc.text_.data()), n_(doc.text_.size()) {}

  void Run();
  // False when the document had more attributes than the index records; reads then walk the tag.
  bool AttributesComplete() const { return attributes_complete_; }

 private:
  static constexpr size_t kStop = static_cast<size_t>(-1);

  // An element still waiting for its end tag. The name is not copied: it is read back from the
  // text at the record's start + 1.
  struct Open {
    uint32_t record;
    uint32_t name_length;
    uint32_t hash;
  };

  // End tags are matched against the open elements by name hash first, and a count of open elements
  // per hash bucket turns away most lone end tags at once: deep nesting plus many lone end tags would
  // otherwise compare every name with every open element.
  // Length and the first and last units: cheap enough for every start tag, and any collision only
  // costs a comparison.
  static uint32_t NameHash(const char16_t* name, size_t length) {
    // "</>" gives an empty name, which has no first or last unit to read.
    if (length == 0) return 0;
    return static_cast<uint32_t>(length * 2654435761u) ^ (name[0] * 40503u) ^ (name[length - 1] << 7);
  }
  static constexpr uint32_t kBuckets = 256;

  size_t StartTag(size_t i);
  size_t EndTag(size_t i);
  size_t Bang(size_t i);
  size_t Doctype(size_t i);
  size_t SkipDeclaration(size_t j);
  void CloseUnended(size_t match, size_t offset2);
  void Link(uint32_t r, uint32_t parent);

  std::u16string_view Slice(size_t begin, size_t length) const { return {s_ + begin, length}; }
  // i must not exceed n_, as the subtraction is unsigned.
  bool StartsWith(size_t i, std::u16string_view what) const {
    return n_ - i >= what.size() && Slice(i, what.size()) == what;
  }
  // True when the text ends inside a prefix of `what` starting at i.
  bool EndsInside(size_t i, std::u16string_view what) const {
    // Tells cut-off markup from wrong markup: a text ending in "<!DOC" is an unterminated document
    // type, but "<!DOX" is a syntax error.
    return n_ - i < what.size() && what.substr(0, n_ - i) == Slice(i, n_ - i);
  }

  void Error(const char16_t* kind, size_t offset) {
    Ill();
    doc_.AddResult(kind, {{u"offset", IntToWide(offset)}});
  }
  size_t Unterminated(const char16_t* type, size_t offset) {
    Ill();
    doc_.AddResult(u"unterminated_tag_syntax", {{u"type", type}, {u"offset", IntToWide(offset)}});
    return kStop;
  }
  size_t Limit(const char16_t* what, size_t offset) {
    Ill();
    doc_.AddResult(u"limit_exceeded", {{u"what", what}, {u"offset", IntToWide(offset)}});
    return kStop;
  }
  void Ill() { index_[0].flags |= Record::kIllFormed; }

  XmlDocument& doc_;
  XmlDocument::Index& index_;
  const char16_t* s_;
  size_t n_;
  // Only the first depth_ entries are set; the innermost open element is the last of them.
  std::array<Open, XmlDocument::kMaxDepth> open_;
  // Has to change together with open_: a count of zero is taken as proof that no open element has
  // the name.
  std::array<uint16_t, kBuckets> open_per_bucket_{};
  uint32_t depth_ = 0;
  bool attributes_complete_ = true;
};

void XmlParser::Link(uint32_t r, uint32_t parent) {
  Record& rec = index_[r];
  rec.parent = parent;
  Record& p = index_[parent];
  // The first child's prev_sibling finds the last child without a walk. Adding record 3 after
  // children 1 and 2 sets 2's next to 3, 3's prev to 2 and 1's prev to 3.
  if (p.first_child == 0) {
    p.first_child = r;
    rec.prev_sibling = r;
  } else {
    Record& first = index_[p.first_child];
    uint32_t last = first.prev_sibling;
    index_[last].next_sibling = r;
    rec.prev_sibling = last;
    first.prev_sibling = r;
  }
}

size_t XmlParser::StartTag(size_t i) {
  using namespace xml_syntax;
  size_t name_end = NameEnd(s_, i + 1, n_, kSpace | kSlash | kGreater);
  // Attributes recorded before a stop below belong to no record and are never read.
  const size_t first_attribute = index_.attributes.size();
  size_t j = ScanAttributes(s_, name_end, n_, [&](AttributeSpan span) {
    // Once full, the list stays full, so later attributes are dropped too, while the walk still
    // goes on to find the tag's end.
    if (index_.attributes.size() == XmlDocument::Index::kMaxParsedAttributes) {
      attributes_complete_ = false;
      return false;
    }
    // Makes the offsets relative to the tag: a name at 13 in a tag that starts at 10 is stored as
    // 3.
    span.name_begin -= i, span.name_end -= i, span.value_begin -= i, span.value_end -= i;
    index_.attributes.push_back(XmlDocument::Index::AttributeOf(span));
    return false;
  });
  const auto attribute_count = static_cast<uint32_t>(index_.attributes.size() - first_attribute);
  if (j >= n_) return Unterminated(u"start_tag", i);
  size_t tag_end = j + 1;
  size_t tag_length = tag_end - i;
  bool empty = s_[j - 1] == u'/';
  // SetTagLengths masks the start-tag length to 22 bits without complaint, so the limit is tested
  // before a record is made.
  if (tag_length > XmlDocument::kMaxStartTagUnits) return Limit(u"start_tag", i);
  // An empty-element tag never goes on open_, so it is still accepted at full depth.
  if (!empty && depth_ == XmlDocument::kMaxDepth) return Limit(u"depth", i);
  uint32_t r = index_.Add();
  if (r == 0) return Limit(u"elements", i);
  // One range per record keeps ranges[r] in step with record r; Reset supplied the one for record
  // 0.
  index_.ranges.push_back({static_cast<uint32_t>(first_attribute), attribute_count});
  Link(r, depth_ ? open_[depth_ - 1].record : 0);
  // Taken only after Add, which may move the last block when it grows.
  Record& rec = index_[r];
  rec.start = static_cast<uint32_t>(i);
  // Provisional: covers the start tag alone until the end tag, or the end of the text, sets the
  // full length.
  rec.length = static_cast<uint32_t>(tag_length);
  rec.SetTagLengths(static_cast<uint32_t>(tag_length), 0);
  if (empty) {
    rec.flags = Record::kNotEnded;
  } else {
    uint32_t hash = NameHash(s_ + i + 1, name_end - i - 1);
    open_[depth_++] = {r, static_cast<uint32_t>(name_end - i - 1), hash};
    ++open_per_bucket_[hash % kBuckets];
  }
  return tag_end;
}

size_t XmlParser::EndTag(size_t i) {
  size_t name_begin = i + 2;
  using namespace xml_syntax;
  size_t name_end = NameEnd(s_, name_begin, n_, kSpace | kSlash | kGreater);
  // Whatever stands between the name and the '>' is skipped, so "</a x>" closes a.
  size_t j = xml_scan::Find(s_, name_end, n_, u'>');
  if (j >= n_) return Unterminated(u"end_tag", i);
  size_t tag_end = j + 1;
  std::u16string_view name = Slice(name_begin, name_end - name_begin);
  uint32_t hash = NameHash(name.data(), name.size());
  // One more than the position in open_, so that 0 can mean no match. The search runs from the
  // innermost element outward.
  size_t match = open_per_bucket_[hash % kBuckets] == 0 ? 0 : depth_;
  while (match > 0) {
    const Open& o = open_[match - 1];
    if (o.hash == hash && o.name_length == name.size() &&
        Slice(index_[o.record].start + 1, o.name_length) == name)
      break;
    --match;
  }
  if (match == 0) {
    Ill();
    doc_.AddResult(u"lone_end_tag", {{u"tagname", name}, {u"offset", IntToWide(i)}});
    return tag_end;
  }
  --match;
  // Tested before anything is popped: the element stays open, and Run extends it to the end of the
  // text.
  if (tag_end - i > XmlDocument::kMaxEndTagUnits) return Limit(u"end_tag", i);
  if (match + 1 < depth_) CloseUnended(match, i);
  // Covers the matched element and all above it, so it must come before depth_ is lowered.
  for (size_t k = match; k < depth_; ++k) --open_per_bucket_[open_[k].hash % kBuckets];
  Record& rec = index_[open_[match].record];
  // For "<a>x</a>" at offset 0 the end tag starts at 4 and ends at 8: length 8, tag lengths 3 and
  // 4.
  rec.length = static_cast<uint32_t>(tag_end - rec.start);
  rec.SetTagLengths(rec.StartTagLength(), static_cast<uint32_t>(tag_end - i));
  depth_ = static_cast<uint32_t>(match);
  return tag_end;
}

// The open elements above open_[match] have no end tag: they are marked not ended and their children
// become their following siblings, all under the element the end tag closes. Each child is visited once.
void XmlParser::CloseUnended(size_t match, size_t offset2) {
  uint32_t m = open_[match].record;
  uint32_t tail = 0;
  // Goes from outer to inner. An open element is the last child of the one below it, so after each
  // step the next one ends m's list and its own children can follow it. In "<a><b><c/><d></a>",
  // b's children c and d move up, and a gets b, c, d.
  for (size_t k = match + 1; k < depth_; ++k) {
    uint32_t u = open_[k].record;
    Record& ur = index_[u];
    Ill();
    doc_.AddResult(u"unended_start_tag", {{u"tagname", Slice(ur.start + 1, open_[k].name_length)},
                                          {u"offset", IntToWide(ur.start)},
                                          {u"offset2", IntToWide(offset2)}});
    ur.flags |= Record::kNotEnded;
    ur.length = ur.StartTagLength();
    tail = u;
    uint32_t f = ur.first_child;
    if (f == 0) continue;
    ur.first_child = 0;
    // Read before f's prev_sibling is overwritten below.
    uint32_t last = index_[f].prev_sibling;
    for (uint32_t c = f;; c = index_[c].next_sibling) {
      index_[c].parent = m;
      if (c == last) break;
    }
    ur.next_sibling = f;
    index_[f].prev_sibling = u;
    tail = last;
  }
  // Restores the rule that the first child points back to the last. The caller makes sure that at
  // least one element is unended, so m has a child.
  index_[index_[m].first_child].prev_sibling = tail;
}

size_t XmlParser::SkipDeclaration(size_t j) {
  for (;;) {
    // A '>' inside quotes does not end the declaration, as in <!ENTITY gt ">">.
    j = xml_scan::FindAny(s_, j, n_, u'>', u'"', u'\'');
    if (j >= n_) return kStop;
    if (s_[j] == u'>') return j + 1;
    j = xml_scan::Find(s_, j + 1, n_, s_[j]);
    if (j >= n_) return kStop;
    ++j;
  }
}

size_t XmlParser::Doctype(size_t i) {
  size_t j = i + 9;
  // Between '[' and ']' a '>' does not end the document type.
  bool in_subset = false;
  while (j < n_) {
    char16_t c = s_[j];
    if (c == u'"' || c == u'\'') {
      j = xml_scan::Find(s_, j + 1, n_, c);
      if (j >= n_) break;
      ++j;
    } else if (!in_subset) {
      if (c == u'>') return j + 1;
      if (c == u'[') in_subset = true;
      ++j;
    } else if (c == u']') {
      in_subset = false;
      ++j;
    } else if (c == u'<') {
      size_t next = kStop;
      // Comments and processing instructions are skipped whole, so a quote or ']' inside them has
      // no effect.
      if (StartsWith(j, u"<!--")) {
        size_t e = xml_scan::FindDoubled(s_, j + 4, n_, u'-', u'>');
        if (e < n_) next = e + 3;
      } else if (StartsWith(j, u"<?")) {
        size_t e = xml_scan::Find2(s_, j + 2, n_, u'?', u'>');
        if (e < n_) next = e + 2;
      } else if (StartsWith(j, u"<!ELEMENT") || StartsWith(j, u"<!ATTLIST") || StartsWith(j, u"<!ENTITY") ||
                 StartsWith(j, u"<!NOTATION")) {
        next = SkipDeclaration(j + 2);
      } else {
        // Reported, but the scan goes on after the '<' so that the end of the document type can
        // still be found.
        Error(u"doctype_tag_syntax", j);
        next = j + 1;
      }
      if (next == kStop) break;
      j = next;
    } else {
      ++j;
    }
  }
  return Unterminated(u"document_type", i);
}

size_t XmlParser::Bang(size_t i) {
  if (i + 2 >= n_) return Unterminated(u"tag", i);
  char16_t c = s_[i + 2];
  if (c == u'-') {
    if (i + 3 >= n_) return Unterminated(u"comment", i);
    if (s_[i + 3] != u'-') {
      Error(u"comment_tag_syntax", i);
      return i + 3;
    }
    // Starts after the opening dashes, so they cannot also serve as the closing ones: "<!-->" is
    // not a complete comment.
    size_t e = xml_scan::FindDoubled(s_, i + 4, n_, u'-', u'>');
    if (e >= n_) return Unterminated(u"comment", i);
    return e + 3;
  }
  if (c == u'[') {
    if (EndsInside(i, u"<![CDATA[")) return Unterminated(u"cdata_section", i);
    if (!StartsWith(i, u"<![CDATA[")) {
      Error(u"cdata_section_syntax", i);
      return i + 3;
    }
    // Any '<' before "]]>" is passed over and makes no record.
    size_t e = xml_scan::FindDoubled(s_, i + 9, n_, u']', u'>');
    if (e >= n_) return Unterminated(u"cdata_section", i);
    return e + 3;
  }
  if (c == u'D') {
    if (EndsInside(i, u"<!DOCTYPE")) return Unterminated(u"document_type", i);
    if (!StartsWith(i, u"<!DOCTYPE")) {
      Error(u"doctype_tag_syntax", i);
      return i + 3;
    }
    return Doctype(i);
  }
  Error(u"exclamation_tag_syntax", i);
  return i + 2;
}

void XmlParser::Run() {
  size_t i = 0;
  for (;;) {
    i = xml_scan::Find(s_, i, n_, u'<');
    if (i >= n_) break;
    if (i + 1 >= n_) {
      Unterminated(u"tag", i);
      break;
    }
    char16_t c = s_[i + 1];
    size_t next;
    // The last test lets in every unit from '{' up, so all non-ASCII units can start a name.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= u'{') {
      next = StartTag(i);
    } else if (c == u'/') {
      next = EndTag(i);
    } else if (c == u'?') {
      size_t e = xml_scan::Find2(s_, i + 2, n_, u'?', u'>');
      next = e < n_ ? e + 2 : Unterminated(u"processing_instruction", i);
    } else if (c == u'!') {
      next = Bang(i);
    } else {
      Error(u"first_tag_syntax", i);
      // Steps over the '<' alone, so in "1 < 2 <b>" the tag b is still found.
      next = i + 1;
    }
    if (next == kStop) break;
    i = next;
  }
  // Also runs after a stop. Unlike in CloseUnended, these elements keep their children and reach
  // to the end of the text: in "<a><b>" a gets length 6 and b length 3.
  for (uint32_t k = 0; k < depth_; ++k) {
    Record& rec = index_[open_[k].record];
    Ill();
    doc_.AddResult(u"unended_start_tag", {{u"tagname", Slice(rec.start + 1, open_[k].name_length)},
                                          {u"offset", IntToWide(rec.start)},
                                          {u"offset2", IntToWide(n_)}});
    rec.flags |= Record::kNotEnded;
    rec.length = static_cast<uint32_t>(n_ - rec.start);
  }
  depth_ = 0;
  // An empty text gets neither result, and neither one sets kIllFormed.
  if (n_ > 0) {
    const Record& doc = index_[0];
    if (doc.first_child == 0) {
      doc_.AddResult(u"no_root_element", {});
    } else if (index_[doc.first_child].next_sibling != 0) {
      doc_.AddResult(u"root_has_sibling", {});
    }
  }
}

bool XmlDocument::Parse() {
  if (!index_) index_ = std::make_unique<Index>();
  // A first guess of one record per 64 units plus 8, so 6,400 units reserve 108; Add grows the
  // index when there are more.
  index_->Reset(static_cast<uint32_t>(text_.size() / 64 + 8), static_cast<uint32_t>(text_.size()));
  // Record numbers from the previous parse mean nothing once the index is reset.
  parent_ = current_ = child_ = 0;
  XmlParser parser(*this);
  parser.Run();
  // Reset left this false, and it stays so if the attribute list filled up, because some ranges
  // would then be short.
  index_->parsed_attributes = parser.AttributesComplete();
  return IsWellFormed();
}
