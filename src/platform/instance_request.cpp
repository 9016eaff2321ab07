/*
 * Parses and builds the messages of the single-instance socket, with no I/O and no state kept
 * between calls. ParseRequest starts again from the first byte each time, so a caller can pass the
 * growing buffer until the status is no longer kIncomplete. Both parsers walk a Reader over the
 * bytes, and its position moves only when a whole line or block was there. The encoders write the
 * same framing through AppendFramed and keep to the limits the parsers enforce.
 */
#include "platform/instance_request.h"

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kMaxVerbLength = 16;
constexpr size_t kMaxNumberDigits = 7;  // covers every length an answer may have
constexpr char kCutNote[] = "\n[cut: the text was too long]\n";

bool TakesFields(std::string_view verb) {
  return verb == kCtlVerb;
}

bool KnownVerb(std::string_view verb) {
  return verb == kActivateVerb || TakesFields(verb);
}

// Reads from the front of a buffer that may still grow.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // A line of at most max_length bytes before its newline.
  ParseStatus Line(size_t max_length, std::string_view& line, std::string& error) {
    const std::string_view rest = bytes_.substr(position_);
    // The search window is one byte wider than the limit so that the newline after a line of full
    // length is still found. With a limit of 16, sixteen bytes and no newline may still become a
    // line; a seventeenth that is no newline cannot.
    const size_t end = rest.substr(0, max_length + 1).find('\n');
    if (end == std::string_view::npos) {
      if (rest.size() <= max_length) return ParseStatus::kIncomplete;
      error = "a line is too long";
      return ParseStatus::kBad;
    }
    line = rest.substr(0, end);
    position_ += end + 1;
    return ParseStatus::kComplete;
  }

  // A line holding a decimal number no larger than max_value.
  ParseStatus Number(size_t max_value, size_t& value, std::string& error) {
    std::string_view line;
    const ParseStatus status = Line(kMaxNumberDigits, line, error);
    if (status != ParseStatus::kComplete) return status;
    // One spelling per number (no sign, no leading zero), so that one request has one form.
    if (line.empty() || (line.size() > 1 && line[0] == '0') ||
        !std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      error = "a number is not a number";
      return ParseStatus::kBad;
    }
    value = 0;
    for (char c : line) value = value * 10 + static_cast<size_t>(c - '0');
    if (value > max_value) {
      error = "a number is out of range";
      return ParseStatus::kBad;
    }
    return ParseStatus::kComplete;
  }

  // Exactly length bytes.
  ParseStatus Bytes(size_t length, std::string_view& bytes) {
    // position_ never passes the end, so the subtraction cannot wrap; adding a large length to
    // position_ could.
    if (bytes_.size() - position_ < length) return ParseStatus::kIncomplete;
    bytes = bytes_.substr(position_, length);
    position_ += length;
    return ParseStatus::kComplete;
  }

  bool AtEnd() const { return position_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

RequestParse Bad(std::string error) {
  RequestParse parse;
  parse.status = ParseStatus::kBad;
  parse.error = std::move(error);
  return parse;
}

void AppendFramed(std::string& bytes, std::string_view text) {
  bytes += std::to_string(text.size());
  bytes += '\n';
  bytes += text;
}

// The note counts towards the limit: its 30 characters (sizeof less the terminating null) leave
// 524258 bytes of text, and the result is exactly kMaxAnswerText long, which ParseAnswer still
// accepts.
std::string Cut(const std::string& text) {
  if (text.size() <= kMaxAnswerText) return text;
  const size_t keep = kMaxAnswerText - (sizeof kCutNote - 1);
  return text.substr(0, keep) + kCutNote;
}

}  // namespace

// Until the status is kComplete, the request may hold the verb and only some of the fields, so it
// must not be acted on.
RequestParse ParseRequest(std::string_view bytes) {
  if (bytes.size() > kMaxRequestBytes) return Bad("the request is too long");
  if (bytes.find('\0') != std::string_view::npos) return Bad("the request holds a NUL byte");
  Reader reader(bytes);
  RequestParse parse;
  std::string_view verb;
  parse.status = reader.Line(kMaxVerbLength, verb, parse.error);
  if (parse.status != ParseStatus::kComplete) return parse;
  if (!KnownVerb(verb)) return Bad("unknown request");
  parse.request.verb = std::string(verb);
  if (TakesFields(verb)) {
    size_t count = 0;
    parse.status = reader.Number(kMaxRequestFields, count, parse.error);
    if (parse.status != ParseStatus::kComplete) return parse;
    for (size_t i = 0; i < count; ++i) {
      size_t length = 0;
      // A single length may be as large as a whole request. A field that claims 16384 bytes just
      // stays incomplete until the buffer passes kMaxRequestBytes, and then the first check
      // refuses it.
      parse.status = reader.Number(kMaxRequestBytes, length, parse.error);
      if (parse.status != ParseStatus::kComplete) return parse;
      std::string_view field;
      parse.status = reader.Bytes(length, field);
      if (parse.status != ParseStatus::kComplete) return parse;
      parse.request.fields.emplace_back(field);
    }
  }
  // A connection carries one request, so "activate\nx" is refused rather than cut at the newline.
  if (!reader.AtEnd()) return Bad("the request goes on after its end");
  parse.status = ParseStatus::kComplete;
  return parse;
}

std::string EncodeRequest(const InstanceRequest& request) {
  // Empty can stand for failure because an encoded request holds at least its verb line.
  if (!KnownVerb(request.verb)) return {};
  std::string bytes = request.verb + "\n";
  if (TakesFields(request.verb)) {
    if (request.fields.size() > kMaxRequestFields) return {};
    bytes += std::to_string(request.fields.size()) + "\n";
    for (const std::string& field : request.fields) {
      if (field.find('\0') != std::string::npos) return {};
      AppendFramed(bytes, field);
      // Checked after each field, so the buffer outgrows the limit by one field at most.
      if (bytes.size() > kMaxRequestBytes) return {};
    }
  } else if (!request.fields.empty()) {
    return {};
  }
  return bytes;
}

std::string EncodeAnswer(const InstanceAnswer& answer) {
  const int code = answer.code >= 0 && answer.code <= 255 ? answer.code : 1;
  std::string bytes = std::to_string(code) + "\n";
  AppendFramed(bytes, Cut(answer.out));
  AppendFramed(bytes, Cut(answer.err));
  return bytes;
}

bool ParseAnswer(std::string_view bytes, InstanceAnswer& answer) {
  // The largest encoded answer fits: 4 bytes for "255\n", then twice "524288\n" and its text,
  // which is 18 bytes of framing against the 64 allowed.
  if (bytes.size() > kMaxAnswerBytes) return false;
  Reader reader(bytes);
  std::string error;
  size_t code = 0;
  if (reader.Number(255, code, error) != ParseStatus::kComplete) return false;
  InstanceAnswer parsed;
  parsed.code = static_cast<int>(code);
  // The order must match EncodeAnswer. In "0\n6\ndone.\n0\n" the code is 0, the 6 takes "done.\n"
  // with its newline, and the last 0 gives an empty err.
  for (std::string* text : {&parsed.out, &parsed.err}) {
    size_t length = 0;
    std::string_view framed;
    if (reader.Number(kMaxAnswerText, length, error) != ParseStatus::kComplete) return false;
    if (reader.Bytes(length, framed) != ParseStatus::kComplete) return false;
    *text = std::string(framed);
  }
  if (!reader.AtEnd()) return false;
  // Assigned only here, so a false return leaves the caller's answer as it was.
  answer = std::move(parsed);
  return true;
}

}  // namespace platform
