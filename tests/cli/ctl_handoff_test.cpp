// A request handed to the window arrives with every option the tool was given.
#include "cli/ctl_handoff.h"

#include <gtest/gtest.h>

namespace {

// Each case is encoded, decoded and compared field by field.
TEST(CtlHandoff, EveryOptionSurvivesTheTrip) {
  struct Case {
    CtlOptions options;
    bool simulate;
    std::vector<std::string> words;
  };
  // The first case leaves the options at their defaults and the later ones set one or two each, so
  // an option lost on the way shows as a mismatch. The last has a word containing --yes, which
  // must stay a word and leave options.yes false.
  const Case cases[] = {
      {{}, false, {"list"}},
      {{.json = true, .profile = 3}, false, {"show"}},
      {{.read_settings = true}, true, {"set", "rate", "500"}},
      {{.yes = true}, false, {"reset"}},
      {{.allow_downgrade = true}, false, {"flash", "/tmp/old.zip"}},
      {{.profile = 2}, false, {"import", "profile", "/tmp/--yes.xml"}},
  };
  for (const Case& c : cases) {
    // A fresh request per case keeps values of the case before out.
    CtlRequest decoded;
    std::string error;
    ASSERT_TRUE(DecodeCtlRequest(EncodeCtlRequest({c.options, c.simulate, c.words}), decoded, error))
        << error;
    EXPECT_EQ(decoded.options.json, c.options.json);
    EXPECT_EQ(decoded.options.profile, c.options.profile);
    EXPECT_EQ(decoded.options.read_settings, c.options.read_settings);
    EXPECT_EQ(decoded.options.yes, c.options.yes);
    EXPECT_EQ(decoded.options.allow_downgrade, c.options.allow_downgrade);
    EXPECT_EQ(decoded.simulate, c.simulate);
    EXPECT_EQ(decoded.words, c.words);
  }
}

}  // namespace
