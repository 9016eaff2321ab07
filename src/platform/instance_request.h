// What travels over the single-instance socket: one request per connection, one answer back.
//
// Request: a verb line, then, for a verb that takes fields, a line with their count and each field as a
// line with its length in bytes followed by exactly that many bytes:
//   "activate\n"
//   "ctl\n" "3\n" "3\n" "set" "4\n" "rate" "3\n" "500"
// Lengths frame the fields, so no byte inside one (a newline, a quote) can start another. Numbers are
// plain decimal digits without a leading zero. The whole request is at most kMaxRequestBytes; a field holds
// no NUL byte.
//
// Answer to "ctl" (and to any refused request): the exit code, then the two texts, each framed by its
// length:  "0\n" "6\n" "done.\n" "0\n". The answer to "activate" stays the line "ok\n".
//
// Both sides are pure functions over bytes: whatever arrives is untrusted until they accepted it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr size_t kMaxRequestBytes = 16 * 1024;
inline constexpr size_t kMaxRequestFields = 64;
// Each text of an answer; a longer one is cut (and says so).
inline constexpr size_t kMaxAnswerText = 512 * 1024;
inline constexpr size_t kMaxAnswerBytes = 2 * kMaxAnswerText + 64;

inline constexpr char kActivateVerb[] = "activate";
inline constexpr char kCtlVerb[] = "ctl";
inline constexpr char kActivateReply[] = "ok\n";

struct InstanceRequest {
  std::string verb;
  std::vector<std::string> fields;
};

enum class ParseStatus {
  kIncomplete,  // a prefix of a request that may still become one: read on
  kComplete,    // one whole request and nothing after it
  kBad,         // can never become a request: refuse it and stop reading
};

struct RequestParse {
  ParseStatus status = ParseStatus::kIncomplete;
  InstanceRequest request;  // when complete
  std::string error;        // why, when bad
};

// bytes: everything read from the connection so far.
RequestParse ParseRequest(std::string_view bytes);

// The bytes of a request; empty when it cannot be framed (unknown verb, too many fields, a NUL byte,
// too long): the other side would refuse it.
std::string EncodeRequest(const InstanceRequest& request);

struct InstanceAnswer {
  int code = 0;  // 0 to 255, an exit code
  std::string out;
  std::string err;
};

// Texts longer than kMaxAnswerText are cut, with a note at the cut; a code outside 0-255 becomes 1.
std::string EncodeAnswer(const InstanceAnswer& answer);
// bytes: the whole answer (the peer closed after it). False for anything else.
bool ParseAnswer(std::string_view bytes, InstanceAnswer& answer);

}  // namespace platform
