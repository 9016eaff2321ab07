// Internals of XmlDocument shared by its source files: the element record and the blocked index.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "xml/xml_document.h"
#include "xml/xml_syntax_p.h"

struct XmlDocument::Record {
  static constexpr uint32_t kNotEnded = 1;   // no end tag of its own: empty-element tag or left open
  static constexpr uint32_t kIllFormed = 2;  // record 0 only: the last parse found an error
  static constexpr uint32_t kStartTagBits = 22;
  static constexpr uint32_t kStartTagMask = (1u << kStartTagBits) - 1;

  uint32_t start;        // offset of the '<' in the text
  uint32_t length;       // from the '<' of the start tag to the '>' of the end tag
  uint32_t tag_lengths;  // start-tag length in the low 22 bits, end-tag length in the upper 10
  uint32_t flags;
  uint32_t parent, first_child, next_sibling, prev_sibling;  // 0 is none; first child's prev is the last

  uint32_t StartTagLength() const { return tag_lengths & kStartTagMask; }
  uint32_t EndTagLength() const { return tag_lengths >> kStartTagBits; }
  void SetTagLengths(uint32_t start_tag, uint32_t end_tag) {
    tag_lengths = (start_tag & kStartTagMask) | (end_tag << kStartTagBits);
  }
};

// Records in blocks of 65,536: the upper 16 bits of a record number pick the block, the lower 16 the slot.
// Every block but the last is full size, so growing copies at most one block.
struct XmlDocument::Index {
  static constexpr uint32_t kBlockBits = 16;
  static constexpr uint32_t kBlockSize = 1u << kBlockBits;

  // One attribute of a start tag, offsets from the tag's '<'.
  struct Attribute {
    uint32_t name_begin, name_length;
    uint32_t value_begin, value_length;
  };
  // span's offsets count from the tag's '<'.
  static Attribute AttributeOf(const xml_syntax::AttributeSpan& span) {
    return {static_cast<uint32_t>(span.name_begin), static_cast<uint32_t>(span.name_end - span.name_begin),
            static_cast<uint32_t>(span.value_begin),
            static_cast<uint32_t>(span.value_end - span.value_begin)};
  }

  std::vector<std::unique_ptr<Record[]>> blocks;
  uint32_t last_block_size = 0;
  uint32_t capacity = 0;
  uint32_t count = 0;  // records in use, record 0 included

  // The attributes of every element, as the parse walked its start tag, in document order; record r's
  // are attributes[ranges[r].first, + ranges[r].count). Reads then need no second walk. An edit of the
  // text makes them stale (parsed_attributes false) until the next parse; reads then walk the current
  // element's tag once into element_attributes, kept until the cursor or the text moves on.
  struct Range {
    uint32_t first, count;
  };
  // As many as there may be element records (64 MB); a document with more reads its tags on demand.
  static constexpr size_t kMaxParsedAttributes = size_t(1) << 22;
  std::vector<Attribute> attributes;
  std::vector<Range> ranges;
  bool parsed_attributes = false;
  uint32_t element_attributes_of = 0;  // record number; 0 is none
  std::vector<Attribute> element_attributes;

  Record& operator[](uint32_t n) { return blocks[n >> kBlockBits][n & (kBlockSize - 1)]; }
  const Record& operator[](uint32_t n) const { return blocks[n >> kBlockBits][n & (kBlockSize - 1)]; }

  // Empties the index, keeps room for at least `wanted` records, and sets up record 0.
  void Reset(uint32_t wanted, uint32_t text_length) {
    if (capacity < wanted) {
      blocks.clear();
      capacity = last_block_size = 0;
      Reserve(wanted);
    }
    count = 1;
    // Room for the attributes of a typical file (about two per element) up front, so that a first load
    // does not grow them step by step; what a far larger document left behind is given back.
    const size_t wanted_attributes = size_t(wanted) * 2;
    if (attributes.capacity() > 4 * wanted_attributes + 4096) std::vector<Attribute>().swap(attributes);
    if (ranges.capacity() > 4 * size_t(wanted) + 4096) std::vector<Range>().swap(ranges);
    attributes.clear();
    attributes.reserve(wanted_attributes);
    ranges.reserve(wanted);
    ranges.assign(1, Range{0, 0});
    parsed_attributes = false;
    element_attributes_of = 0;
    Record& doc = (*this)[0];
    std::memset(&doc, 0, sizeof doc);
    doc.length = text_length;
  }

  void Reserve(uint32_t wanted) {
    while (capacity < wanted) {
      if (!blocks.empty() && last_block_size < kBlockSize) {
        uint32_t size = std::min<uint32_t>(kBlockSize, last_block_size + (wanted - capacity));
        auto block = std::make_unique_for_overwrite<Record[]>(size);
        std::memcpy(block.get(), blocks.back().get(), sizeof(Record) * last_block_size);
        blocks.back() = std::move(block);
        capacity += size - last_block_size;
        last_block_size = size;
      } else {
        uint32_t size = std::min<uint32_t>(kBlockSize, wanted - capacity);
        blocks.push_back(std::make_unique_for_overwrite<Record[]>(size));
        capacity += size;
        last_block_size = size;
      }
    }
  }

  // A new record, zeroed; 0 when the element bound is reached.
  uint32_t Add() {
    if (count > kMaxElements) return 0;
    if (count == capacity) Reserve(capacity + capacity / 2 + 1);
    uint32_t n = count++;
    std::memset(&(*this)[n], 0, sizeof(Record));
    return n;
  }
};
