// The single-instance socket's requests and answers as bytes: what a peer may send, what is refused,
// and who the kernel says the peer is.
#include "platform/instance_request.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/local_socket.h"

namespace {

using platform::ParseStatus;

// Frames a "ctl" request with the given fields. The result is empty when the encoder refuses them.
std::string Ctl(const std::vector<std::string>& fields) {
  return platform::EncodeRequest({platform::kCtlVerb, fields});
}

TEST(InstanceRequest, FieldsRoundTripWhateverTheyHold) {
  // Several fields imitate the framing itself: "3\nabc" looks like a length line followed by its
  // bytes, and "line\nbreak" holds the separator.
  const std::vector<std::string> fields = {"--", "set", "dpi", "1=800", "line\nbreak", "3\nabc", "", "ü"};
  const std::string bytes = Ctl(fields);
  platform::RequestParse parse = platform::ParseRequest(bytes);
  ASSERT_EQ(parse.status, ParseStatus::kComplete) << parse.error;
  EXPECT_EQ(parse.request.verb, "ctl");
  EXPECT_EQ(parse.request.fields, fields) << "a newline or a length inside a field starts no other";

  // Every prefix is a request still arriving, never a different one.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A reader may therefore parse again after each chunk and wait for more, without taking a cut
    // request for a bad one.
    EXPECT_EQ(platform::ParseRequest(bytes.substr(0, n)).status, ParseStatus::kIncomplete) << n;
  }
  // This verb is complete without a count line.
  EXPECT_EQ(platform::ParseRequest("activate\n").status, ParseStatus::kComplete);
}

struct HostileCase {
  const char* name;
  // A std::string, so that a case can carry NUL bytes.
  std::string bytes;
};

TEST(InstanceRequest, HostileBytesAreRefused) {
  const std::string fine = Ctl({"--", "list"});
  // A request is a verb line, a count line, then for each field a length line and that many bytes,
  // as in "ctl\n1\n3\nset". A count of 65 or a length of 99999 is refused from that line alone,
  // before any field arrives. The same goes for 100 letters without a newline. Literals with a NUL
  // inside need their explicit length, or the string would end at the NUL.
  const HostileCase cases[] = {
      {"unknown verb", "shutdown\n"},
      {"verb of another case", "ACTIVATE\n"},
      {"long verb line", std::string(100, 'a')},
      {"binary", std::string("\x7f\x45\x4c\x46\x02\x01\x01\n", 8)},
      {"NUL in a field", Ctl({}).substr(0, 4) + "1\n3\na" + std::string(1, '\0') + "b"},
      {"NUL in the verb", std::string("activ\0ate\n", 10)},
      {"oversized", "ctl\n1\n20000\n" + std::string(20000, 'x')},
      {"too many fields", "ctl\n65\n"},
      {"field longer than a request", "ctl\n1\n99999\n"},
      {"count not a number", "ctl\n-1\n"},
      {"count with a sign", "ctl\n+2\n"},
      {"length not a number", "ctl\n1\n0x10\n"},
      {"length with a leading zero", "ctl\n1\n03\nset"},
      {"empty count line", "ctl\n\n"},
      {"extra bytes after activate", "activate\nactivate\n"},
      {"extra field after the count", fine + "4\nshow"},
      {"activate with fields", "activate\n1\n"},
  };
  for (const HostileCase& c : cases) {
    const platform::RequestParse parse = platform::ParseRequest(c.bytes);
    EXPECT_EQ(parse.status, ParseStatus::kBad) << c.name;
    EXPECT_FALSE(parse.error.empty()) << c.name;
  }
}

TEST(InstanceRequest, TheSenderFramesOnlyWhatTheReceiverTakes) {
  // The encoder reports refusal as an empty string. 64 fields pass and 65 do not, and a field as
  // large as a whole request leaves no room for its framing.
  EXPECT_EQ(platform::EncodeRequest({"shutdown", {}}), "");
  EXPECT_EQ(Ctl(std::vector<std::string>(65, "w")), "");
  EXPECT_EQ(Ctl({std::string("a\0b", 3)}), "");
  EXPECT_EQ(Ctl({std::string(platform::kMaxRequestBytes, 'x')}), "");
  EXPECT_NE(Ctl(std::vector<std::string>(64, "w")), "");
}

TEST(InstanceAnswer, RoundTripCutAndMalformed) {
  platform::InstanceAnswer answer{2, "out\n", "korvanectl: bad\n"};
  platform::InstanceAnswer back;
  ASSERT_TRUE(platform::ParseAnswer(platform::EncodeAnswer(answer), back));
  EXPECT_EQ(back.code, 2);
  EXPECT_EQ(back.out, "out\n");
  EXPECT_EQ(back.err, "korvanectl: bad\n");

  // A text too long for an answer is cut and says so; the answer stays well-formed.
  ASSERT_TRUE(platform::ParseAnswer(
      platform::EncodeAnswer({0, std::string(platform::kMaxAnswerText + 10, 'x'), ""}), back));
  // The size is exactly the limit, so the notice of the cut counts towards it. The text is all
  // "x", so a "cut" found in it can come from nothing but that notice.
  EXPECT_EQ(back.out.size(), platform::kMaxAnswerText);
  EXPECT_NE(back.out.find("cut"), std::string::npos);
  ASSERT_TRUE(platform::ParseAnswer(platform::EncodeAnswer({300, "", ""}), back));
  EXPECT_EQ(back.code, 1) << "no exit code beyond 255";

  // An answer is the exit code, then each of the two texts behind its length. "0\n3\nab" promises
  // three bytes and brings two, 256 is beyond an exit code, and "00" has a leading zero.
  for (const std::string bad :
       {"", "0\n", "0\n3\nab", "256\n0\n0\n", "0\n0\n0\nextra", "x\n0\n0\n", "00\n0\n0\n"}) {
    EXPECT_FALSE(platform::ParseAnswer(bad, back)) << bad;
  }
}

TEST(PeerCredentials, TheKernelNamesTheUserAtTheOtherEnd) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // A start value that PeerUid has to overwrite for the comparison below to hold.
  uid_t uid = 12345;
  ASSERT_TRUE(platform::PeerUid(pair[0], uid));
  // One process made both ends of the pair, so the peer is the process itself.
  EXPECT_EQ(uid, ::geteuid());
  EXPECT_TRUE(platform::PeerIsUser(pair[0], ::geteuid()));
  EXPECT_FALSE(platform::PeerIsUser(pair[0], ::geteuid() + 1));
  ::close(pair[0]);
  ::close(pair[1]);
  // A pipe has no peer credentials, so even the right user id must be refused.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_FALSE(platform::PeerIsUser(pipe_ends[0], ::geteuid())) << "no socket, no peer";
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
