// XmlDocument: the one XML reader and writer of the program. It keeps a document as one UTF-16 text plus
// an index of the elements in that text, moves a cursor over the elements, reads and writes attributes,
// adds elements, and converts between a file's encoding and the UTF-16 text.
//
// Reading is lenient and never fails hard: a malformed document still gets a text and an index, the
// problems are noted in the result text (diagnostics only), and LoadFile/SetText report whether the
// document is well-formed. Callers treat a false LoadFile as "no usable file".
//
// Threads: one object must not be used by two threads at once (GetAttribute and GetResultText, though
// const, keep look-up state in the object); distinct objects are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class XmlDocument {
 public:
  // What one document may cost. Real configuration, device, profile and macro files are a few kilobytes;
  // these bounds are thousands of times larger and exist only so that a hostile file gives false, not a
  // crash, a hang or unbounded memory. A parse that reaches one stops there, notes "limit_exceeded" in the
  // result text and reports the document as not well-formed.
  static constexpr size_t kMaxFileBytes = size_t(32) << 20;      // 32 MiB on disk
  static constexpr size_t kMaxTextUnits = size_t(32) << 20;      // 32 Mi UTF-16 units (64 MB) in memory
  static constexpr uint32_t kMaxElements = uint32_t(1) << 21;    // 2,097,152 element records (64 MB)
  static constexpr uint32_t kMaxDepth = 256;                     // open elements nested in each other
  static constexpr uint32_t kMaxStartTagUnits = (1u << 22) - 1;  // one start tag, attributes included
  static constexpr uint32_t kMaxEndTagUnits = (1u << 10) - 1;    // one end tag
  // The result text stops taking events once it is longer than this.
  static constexpr size_t kResultTextLimit = 999;

  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads the file (byte-order mark, declared encoding, lenient UTF-8 test, NUL removal, conversion to
  // UTF-16), sets it as the text and parses it. True only if the file was read and the document is
  // well-formed. On a malformed document the text and index are still loaded. A file that cannot be
  // opened or read, or is larger than kMaxFileBytes, leaves an empty document. The byte-order-mark kind
  // read here is kept for SaveFile.
  bool LoadFile(const std::filesystem::path& path);

  // As LoadFile, with the file's bytes given in memory (imports from a buffer, tests, fuzzing).
  bool LoadBytes(std::string_view bytes);

  // Replaces the text (empty clears it), clears the result text and parses. Returns the well-formedness.
  // A text longer than kMaxTextUnits is refused: the document is left empty and false is returned.
  // Export code starts a new document with "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n".
  bool SetText(std::u16string_view text = {});

  // Writes the text to the file: with the byte-order mark (and its encoding) of an earlier load, else in
  // the encoding the text declares (UTF-16 then gets its mark, so the file can be read back), else UTF-8
  // without a mark. Characters the encoding cannot hold are written as '?' (noted in the result text). The
  // file is replaced atomically (written beside it, then renamed), so a failed save never leaves a
  // half-written file; a FIFO or a character device at the path gets the bytes in place, and anything
  // else that is not a regular file of the user's own is refused (WriteFileChecked). A new file is
  // private (0600). False when the file cannot be written; the old file then stays as it was.
  bool SaveFile(const std::filesystem::path& path);

  // Searches forward, from the sibling after the current element (or from the first child of the parent
  // position when there is no current element), for an element whose tag name equals name (with case);
  // an empty name matches any element. On success it becomes the current element and the child position
  // is cleared; on failure the cursor is unchanged. Never looks back: leave and re-enter the parent to
  // search again from the start of a level.
  bool FindElement(std::u16string_view name);

  // False if there is no current element. Otherwise the current element becomes the parent, the child
  // position (if any) becomes the current element, and the child position is cleared.
  bool EnterElement();

  // False if there is no parent. Otherwise the parent becomes the current element, its parent becomes
  // the parent, and the element that was current becomes the child position.
  bool LeaveElement();

  // The value of the current element's attribute `name` (with case), with character and entity
  // references decoded. Empty if there is no current element or no such attribute.
  std::u16string GetAttribute(std::u16string_view name) const;

  // Inserts the empty element <name/> followed by CR LF: after the current element if there is one,
  // else as the last child of the parent position (of the document at the top level); an empty-element
  // parent <p/> is first opened up as <p> CR LF </p>. The new element becomes the current element and
  // the child position is cleared. False (nothing changed) if name is empty, holds white space or one of
  // / > < = & " ', or a bound would be passed.
  bool AddElement(std::u16string_view name);

  // Sets the attribute on the current element, escaping & < > ' and " and writing control characters as
  // references (those XML cannot hold at all as '?', so that the file stays well-formed): an existing
  // attribute's value is replaced in place (in double quotes), a new one is appended at the end of the
  // start tag. False (nothing changed) if there is no current element, name is not writable (as for
  // AddElement), or a bound would be passed.
  bool SetAttribute(std::u16string_view name, std::u16string_view value);

  // The tag name of the current element; empty if there is none.
  std::u16string_view GetTagName() const;

  // The whole document text.
  std::u16string_view GetText() const { return text_; }

  // What the last load, save or parse did: one empty element per event, e.g. <read encoding="UTF-8"
  // length="120"/>. Diagnostics only; stops growing once longer than kResultTextLimit characters. The
  // load's records are formatted on the first call after a load, so this const call still counts as a use
  // of the object for the thread rule above.
  std::u16string_view GetResultText() const {
    if (load_note_.pending) FlushLoadNote();
    return result_;
  }

  // True when the last parse found no error and the document has exactly one root element.
  bool IsWellFormed() const;

  // Internal record layout; public only so that the implementation's helpers can name it.
  struct Record;

 private:
  struct Index;
  enum DocFlags : uint32_t {
    kUtf16LeFile = 1,  // FF FE was read
    kUtf8BomFile = 2,  // EF BB BF was read
    kUtf16BeFile = 4,  // FE FF was read
  };

  // The events of reading a file (bom, read, nulls_removed, endian_swap, utf8_detection, converted_to),
  // kept as values and written into the result text only when it is read or another event follows: a
  // clean load then never formats them.
  struct LoadNote {
    bool pending = false;
    bool bom = false;
    bool endian_swap = false;
    bool utf8_detection = false;
    bool converted = false;
    size_t read_length = 0;
    size_t nulls = 0;
    size_t converted_length = 0;
    std::u16string encoding;
  };

  bool Parse();
  using ResultAttributes = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;
  void AddResult(std::u16string_view element, ResultAttributes attributes);
  void AppendResult(std::u16string_view element, ResultAttributes attributes) const;
  void FlushLoadNote() const;
  void ClearResult() {
    result_.clear();
    load_note_.pending = false;
  }
  void Splice(size_t position, size_t removed, std::u16string_view insert, size_t shift_from, uint32_t skip);
  void GrowAncestors(uint32_t record, int64_t delta);
  bool OpenUpEmptyElement(uint32_t record);

  std::u16string text_;
  std::unique_ptr<Index> index_;
  uint32_t parent_ = 0;   // parent position; 0 is the document
  uint32_t current_ = 0;  // current element; 0 is none
  uint32_t child_ = 0;    // child position; 0 is none
  uint32_t doc_flags_ = 0;
  mutable std::u16string result_;
  mutable LoadNote load_note_;

  friend class XmlParser;
  friend class XmlFileCodec;
  friend class XmlDocumentTestPeer;  // tests only: resets the cursor to walk the live index
};
