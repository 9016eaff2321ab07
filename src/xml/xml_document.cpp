/*
 * Keeps the text and the element index in step while a cursor moves over the elements and edits
 * are made in place. Every edit follows one order: check the bounds, build the new text in a local
 * string, let Splice change the text and shift record starts, let GrowAncestors correct the
 * enclosing lengths, then fix the tag lengths and links of the touched record. Record 0 is the
 * document itself, so index 0 also serves as "none" for the cursor and for sibling links. Views
 * into the text do not outlive an edit.
 */
#include "xml/xml_document.h"

#include "base/text.h"
#include "xml/xml_document_p.h"
#include "xml/xml_syntax_p.h"

using xml_syntax::IsSpace;

namespace {

// Names the writer puts into markup; anything that would end or break a tag is refused.
bool IsWritableName(std::u16string_view name) {
  if (name.empty()) return false;
  // This is a list of refused characters, not the XML name grammar: "1a" passes, "a b" does not.
  for (char16_t c : name) {
    if (IsSpace(c) || c == u'/' || c == u'>' || c == u'<' || c == u'=' || c == u'&' || c == u'"' ||
        c == u'\'')
      return false;
  }
  return true;
}

}  // namespace

XmlDocument::XmlDocument() : index_(std::make_unique<Index>()) {
  index_->Reset(8, 0);
}

XmlDocument::~XmlDocument() = default;

// Delegating first gives this object an index of its own, so after the swap the source is left
// with a usable empty document rather than a null index.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept : XmlDocument() {
  *this = std::move(other);
}

// Everything is swapped, cursor and pending load note included, so the source ends up with this
// object's former document.
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept {
  std::swap(text_, other.text_);
  std::swap(index_, other.index_);
  std::swap(parent_, other.parent_);
  std::swap(current_, other.current_);
  std::swap(child_, other.child_);
  std::swap(doc_flags_, other.doc_flags_);
  std::swap(result_, other.result_);
  std::swap(load_note_, other.load_note_);
  return *this;
}

bool XmlDocument::SetText(std::u16string_view text) {
  ClearResult();
  if (text.size() > kMaxTextUnits) {
    text_.clear();
    // Parsing the now empty text rebuilds the index, so no record still refers to the text just
    // dropped. The note is added afterwards.
    Parse();
    AddResult(u"limit_exceeded", {{u"what", u"text"}, {u"offset", u"0"}});
    return false;
  }
  text_.assign(text);
  return Parse();
}

bool XmlDocument::IsWellFormed() const {
  // This looks at the live index as well as the parse flag: adding a second top-level element
  // makes the answer false without another parse.
  const Record& doc = (*index_)[0];
  return !(doc.flags & Record::kIllFormed) && doc.first_child != 0 &&
         (*index_)[doc.first_child].next_sibling == 0;
}

void XmlDocument::AddResult(std::u16string_view element, ResultAttributes attributes) {
  // Pending load events are written first, so the result text keeps the order in which things
  // happened.
  if (load_note_.pending) FlushLoadNote();
  AppendResult(element, attributes);
}

void XmlDocument::FlushLoadNote() const {
  LoadNote& note = load_note_;
  note.pending = false;
  if (note.bom) AppendResult(u"bom", {});
  AppendResult(u"read", {{u"encoding", note.encoding}, {u"length", IntToWide(note.read_length)}});
  if (note.nulls > 0) AppendResult(u"nulls_removed", {{u"count", IntToWide(note.nulls)}});
  if (note.endian_swap) AppendResult(u"endian_swap", {});
  if (note.utf8_detection) AppendResult(u"utf8_detection", {});
  if (note.converted)
    AppendResult(u"converted_to", {{u"encoding", u"UTF-16"}, {u"length", IntToWide(note.converted_length)}});
}

void XmlDocument::AppendResult(std::u16string_view element, ResultAttributes attributes) const {
  // The length is tested only before an event, so an event is never cut short: at 999 units one
  // more is still written in full, from 1000 on none is.
  if (result_.size() > kResultTextLimit) return;
  result_ += u'<';
  result_ += element;
  for (const auto& [name, value] : attributes) {
    result_ += u' ';
    result_ += name;
    result_ += u"=\"";
    xml_syntax::AppendEscapedAttribute(result_, value);
    result_ += u'"';
  }
  result_ += u"/>\r\n";
}

bool XmlDocument::FindElement(std::u16string_view name) {
  const Index& index = *index_;
  uint32_t r = current_ ? index[current_].next_sibling : index[parent_].first_child;
  for (; r != 0; r = index[r].next_sibling) {
    const Record& rec = index[r];
    if (!name.empty()) {
      // For "<ab>" at 0 and the name "ab", after is 3, the '>', which lies inside the tag of 4
      // units. The name "abc" gives 4 and is skipped before any text is compared.
      size_t after = rec.start + 1 + name.size();
      if (after >= static_cast<size_t>(rec.start) + rec.StartTagLength()) continue;
      if (std::u16string_view(text_).substr(rec.start + 1, name.size()) != name) continue;
      char16_t c = text_[after];
      // The name must end here, or "ab" would also match "<abc>".
      if (!IsSpace(c) && c != u'=' && c != u'/' && c != u'[' && c != u']' && c != u'>') continue;
    }
    current_ = r;
    child_ = 0;
    return true;
  }
  return false;
}

bool XmlDocument::EnterElement() {
  if (current_ == 0) return false;
  parent_ = current_;
  // The child remembered by LeaveElement becomes current again, so leaving and re-entering
  // restores the position. With no child remembered, current_ is 0 and the next search starts at
  // the first child.
  current_ = child_;
  child_ = 0;
  return true;
}

bool XmlDocument::LeaveElement() {
  if (parent_ == 0) return false;
  child_ = current_;
  current_ = parent_;
  parent_ = (*index_)[parent_].parent;
  return true;
}

std::u16string_view XmlDocument::GetTagName() const {
  if (current_ == 0) return {};
  const Record& rec = (*index_)[current_];
  std::u16string_view tag = std::u16string_view(text_).substr(rec.start, rec.StartTagLength());
  return tag.substr(1, xml_syntax::TagNameLength(tag));
}

std::u16string XmlDocument::GetAttribute(std::u16string_view name) const {
  if (current_ == 0) return {};
  Index& index = *index_;
  const Record& rec = index[current_];
  const char16_t* tag = text_.data() + rec.start;
  const Index::Attribute* first;
  size_t count;
  // Attributes come from the whole-document table while it is valid; after an edit they come from
  // a scan of this one element, kept until another element is asked for. Both hold offsets
  // relative to the start of the tag.
  if (index.parsed_attributes) {
    const Index::Range range = index.ranges[current_];
    first = index.attributes.data() + range.first;
    count = range.count;
  } else {
    if (index.element_attributes_of != current_) {
      index.element_attributes.clear();
      xml_syntax::ScanStartTag(tag, 0, rec.StartTagLength(), [&](const xml_syntax::AttributeSpan& span) {
        index.element_attributes.push_back(Index::AttributeOf(span));
        return false;
      });
      index.element_attributes_of = current_;
    }
    first = index.element_attributes.data();
    count = index.element_attributes.size();
  }
  // The first attribute of that name counts, as the writer's search finds it.
  for (const Index::Attribute* a = first; a != first + count; ++a) {
    if (a->name_length == name.size() && tag[a->name_begin] == name[0] &&
        std::u16string_view(tag + a->name_begin, a->name_length) == name)
      return xml_syntax::DecodeReferences({tag + a->value_begin, a->value_length});
  }
  return {};
}

// Replaces text_[position, position + removed) with insert and moves every record (but `skip`) that starts
// at or after shift_from by the difference. Lengths of the records that contain the edit are the caller's.
void XmlDocument::Splice(size_t position, size_t removed, std::u16string_view insert, size_t shift_from,
                         uint32_t skip) {
  size_t needed = text_.size() - removed + insert.size();
  // Reserving half as much again spreads the cost of reallocation over many small edits: a need of
  // 1000 units reserves 1628.
  if (needed > text_.capacity()) text_.reserve(needed + needed / 2 + 128);
  text_.replace(position, removed, insert);
  // Both attribute stores hold offsets that the edit may have moved. 0 marks the single-element
  // store as empty, since GetAttribute never looks up record 0.
  index_->parsed_attributes = false;
  index_->element_attributes_of = 0;
  int64_t delta = static_cast<int64_t>(insert.size()) - static_cast<int64_t>(removed);
  Index& index = *index_;
  // Starts are compared as they were before the edit. Every record is visited, so one edit costs
  // time in proportion to the number of elements.
  for (uint32_t r = 1; r < index.count; ++r) {
    Record& rec = index[r];
    if (rec.start >= shift_from && r != skip) rec.start = static_cast<uint32_t>(rec.start + delta);
  }
  index[0].length = static_cast<uint32_t>(text_.size());
}

void XmlDocument::GrowAncestors(uint32_t record, int64_t delta) {
  Index& index = *index_;
  // The walk includes the given record and stops short of record 0, whose length Splice has
  // already set.
  for (uint32_t r = record; r != 0; r = index[r].parent)
    index[r].length = static_cast<uint32_t>(index[r].length + delta);
}

// <p .../> becomes <p ...> CR LF </p>, so that children can go between the tags. False if the name is too
// long for an end tag.
bool XmlDocument::OpenUpEmptyElement(uint32_t record) {
  Record rec = (*index_)[record];
  uint32_t start_tag = rec.StartTagLength();
  std::u16string_view tag = std::u16string_view(text_).substr(rec.start, start_tag);
  std::u16string_view name = tag.substr(1, xml_syntax::TagNameLength(tag));
  uint32_t end_tag = static_cast<uint32_t>(name.size() + 3);
  // The 2 is the most the text grows beyond the end tag: CR LF, with the dropped slash made up for
  // by the blank if one is needed.
  if (end_tag > kMaxEndTagUnits || text_.size() + end_tag + 2 > kMaxTextUnits) return false;
  size_t slash = rec.start + start_tag - 2;
  // "//>" would still end as an empty-element tag with one slash gone; a blank keeps a bare value that
  // ends in '/' as it was and ends the tag as a start tag.
  bool keep_width = text_[slash - 1] == u'/';
  std::u16string replacement = keep_width ? u" >\r\n</" : u">\r\n</";
  replacement += name;
  replacement += u'>';
  // For "<p/>" the last 2 units become the 7 of ">", CR LF and "</p>": the length goes from 4 to
  // 9, with a start tag of 3 and an end tag of 4.
  Splice(slash, 2, replacement, rec.start + start_tag, 0);
  int64_t delta = static_cast<int64_t>(replacement.size()) - 2;
  GrowAncestors(record, delta);
  Record& changed = (*index_)[record];
  changed.SetTagLengths(keep_width ? start_tag : start_tag - 1, end_tag);
  changed.flags &= ~Record::kNotEnded;
  return true;
}

bool XmlDocument::AddElement(std::u16string_view name) {
  if (!IsWritableName(name) || name.size() > kMaxEndTagUnits) return false;
  // Leaves room for both the new element with its line breaks and the end tag a parent may gain by
  // being opened up, so that later step cannot pass the text bound.
  if (text_.size() + name.size() + 16 + kMaxEndTagUnits > kMaxTextUnits) return false;
  Index& index = *index_;
  // count includes record 0, so exactly kMaxElements elements are allowed.
  if (index.count > kMaxElements) return false;
  uint32_t parent;
  size_t position;
  auto after = [&](const Record& rec) {
    size_t end = static_cast<size_t>(rec.start) + rec.length;
    // Stepping over the line break puts the new element on the next line instead of between its
    // neighbour and that break.
    if (end + 1 < text_.size() && text_[end] == u'\r' && text_[end + 1] == u'\n') end += 2;
    return end;
  };
  if (current_ != 0) {
    parent = index[current_].parent;
    position = after(index[current_]);
  } else {
    parent = parent_;
    const Record& p = index[parent];
    if (parent != 0 && (p.flags & Record::kNotEnded) && p.length == p.StartTagLength() && p.length >= 3 &&
        text_[p.start + p.length - 2] == u'/') {
      if (!OpenUpEmptyElement(parent)) return false;
    }
    const Record& q = index[parent];
    if (q.first_child != 0) {
      // The first child's prev_sibling holds the last child, which makes appending quick;
      // next_sibling does not wrap and is 0 at the end. The linking below must keep both rules.
      position = after(index[index[q.first_child].prev_sibling]);
    } else if (parent == 0) {
      position = text_.size();
    } else {
      position = static_cast<size_t>(q.start) + q.length - q.EndTagLength();
    }
  }
  std::u16string insert;
  if (position > 0 && text_[position - 1] != u'\n') insert += u"\r\n";
  size_t element_offset = insert.size();
  insert += u'<';
  insert += name;
  insert += u"/>\r\n";
  uint32_t r = index.Add();
  if (r == 0) return false;
  // Elements starting exactly at position move behind the new one. The new record is skipped
  // because its start is set below, already in terms of the new text.
  Splice(position, 0, insert, position, r);
  GrowAncestors(parent, static_cast<int64_t>(insert.size()));
  Record& rec = index[r];
  uint32_t element_length = static_cast<uint32_t>(name.size() + 3);
  rec.start = static_cast<uint32_t>(position + element_offset);
  rec.length = element_length;
  rec.SetTagLengths(element_length, 0);
  // Marks the element as lacking an end tag, which is what lets a later AddElement inside it open
  // it up.
  rec.flags = Record::kNotEnded;
  rec.parent = parent;
  if (current_ != 0) {
    Record& cur = index[current_];
    uint32_t next = cur.next_sibling;
    cur.next_sibling = r;
    rec.prev_sibling = current_;
    rec.next_sibling = next;
    if (next != 0) {
      index[next].prev_sibling = r;
    } else {
      // The new element is now the last child, so the first child's link to the last must follow.
      index[index[parent].first_child].prev_sibling = r;
    }
  } else {
    Record& p = index[parent];
    if (p.first_child == 0) {
      p.first_child = r;
      // An only child is both first and last, so it points to itself.
      rec.prev_sibling = r;
    } else {
      Record& first = index[p.first_child];
      index[first.prev_sibling].next_sibling = r;
      rec.prev_sibling = first.prev_sibling;
      first.prev_sibling = r;
    }
  }
  current_ = r;
  child_ = 0;
  return true;
}

bool XmlDocument::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (current_ == 0 || !IsWritableName(name)) return false;
  const Record rec = (*index_)[current_];
  uint32_t start_tag = rec.StartTagLength();
  std::u16string_view tag = std::u16string_view(text_).substr(rec.start, start_tag);
  std::u16string quoted = u"\"";
  xml_syntax::AppendEscapedAttribute(quoted, value);
  quoted += u'"';
  std::u16string insert;
  size_t offset, removed = 0;
  xml_syntax::AttributeSpan span;
  if (xml_syntax::FindAttribute(tag, name, &span)) {
    if (span.has_value) {
      offset = span.token_begin;
      removed = span.token_end - span.token_begin;
    } else {
      // An attribute written without a value keeps its name and gains one: <a b> becomes <a
      // b="1">.
      offset = span.name_end;
      insert = u"=";
    }
    insert += quoted;
  } else {
    // A new attribute goes before the closing '>' or "/>": in "<a/>" the offset is 3, then 2
    // because of the slash, giving <a b="1"/>.
    offset = start_tag - 1;
    if (start_tag >= 2 && tag[start_tag - 2] == u'/') --offset;
    insert = u" ";
    insert += name;
    insert += u'=';
    insert += quoted;
  }
  int64_t delta = static_cast<int64_t>(insert.size()) - static_cast<int64_t>(removed);
  if (start_tag + delta > kMaxStartTagUnits || text_.size() + delta > kMaxTextUnits) return false;
  // Shifting from one past the element's start leaves the element and its ancestors in place and
  // moves its children and all that follows.
  Splice(rec.start + offset, removed, insert, static_cast<size_t>(rec.start) + 1, 0);
  GrowAncestors(current_, delta);
  Record& changed = (*index_)[current_];
  changed.SetTagLengths(static_cast<uint32_t>(start_tag + delta), changed.EndTagLength());
  return true;
}
