// What --simulate=DEVICES[:MODEL] becomes against the shipped catalogue and against catalogues that
// lack a part: the devices, the model they are, and the refusals a user reads.
#include "cli/simulate_choice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support/temp_dir.h"

namespace {

// KORVANE_DATA_DIR must be a string literal defined by the build. Tests that use this path depend
// on the shipped data, so reordering or renaming its models changes what they expect.
const std::filesystem::path kShippedConfig = std::filesystem::path(KORVANE_DATA_DIR) / "config.xml";

struct Outcome {
  bool ok = false;
  std::string text;
  SimulateChoice choice;
  std::string error;
};

// Every call starts from a fresh Outcome, so no choice or error carries over from an earlier case.
// The result comes back by value, which lets callers copy a model out of the temporary.
Outcome Resolve(const std::string& text, const std::filesystem::path& config = kShippedConfig) {
  Outcome outcome;
  outcome.text = text;
  outcome.ok = ResolveSimulateChoice(text, config, outcome.choice, outcome.error);
  return outcome;
}

TEST(SimulateChoice, TheFormsPickTheirDevicesAndModel) {
  struct Case {
    const char* text;
    sim::Scenario scenario;
    const char* model;
  };
  // Without a colon the first catalogue model is taken, except for none, which leaves the model
  // name empty. cable:scout is the row that shows a named model winning over the first one.
  const Case cases[] = {
      {"both", sim::Scenario::kBoth, "glide"},  // a bare --simulate: the first model
      {"cable", sim::Scenario::kCable, "glide"},
      {"receiver", sim::Scenario::kReceiver, "glide"},
      {"receiver-away", sim::Scenario::kReceiverAway, "glide"},
      {"none", sim::Scenario::kNone, ""},
      {"both:glide", sim::Scenario::kBoth, "glide"},
      {"receiver-away:glide", sim::Scenario::kReceiverAway, "glide"},
      {"cable:scout", sim::Scenario::kCable, "scout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome outcome = Resolve(c.text);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.choice.scenario, c.scenario);
    EXPECT_EQ(outcome.choice.model_name, c.model);
  }
  // The built-in model is the first shipped one, so that tests on it and --simulate agree.
  EXPECT_EQ(Resolve("both").choice.model, sim::VirtualModel{});
  EXPECT_EQ(DescribeSimulateChoice(Resolve("cable:scout").choice), "cable, Korvane Scout (scout)");
}

TEST(SimulateChoice, TheScoutIsWhatItsFilesSay) {
  const sim::VirtualModel scout = Resolve("cable:scout").choice.model;
  // ASSERT rather than EXPECT: it ends the test when cable is empty, so the dereference below is
  // never reached without a value.
  ASSERT_TRUE(scout.cable);
  EXPECT_EQ(*scout.cable, (sim::VirtualUsbIds{0x1209, 0x0003}));
  EXPECT_FALSE(scout.receiver);
  EXPECT_EQ(scout.device_id, "M002");
  EXPECT_EQ(scout.sensor_id, 53);
  EXPECT_EQ(scout.report_rate_capability, 0x00) << "1000 Hz at most";
  EXPECT_FALSE(scout.has_lights);
  // Sensor 53 codes DPI / 100 and stops at 16000.
  EXPECT_EQ(scout.dpi_codes, (std::array<uint16_t, 6>{8, 16, 24, 32, 64, 160}));
}

TEST(SimulateChoice, RefusalsSayWhatIsWrongAndWhatWouldDo) {
  struct Case {
    const char* text;
    std::vector<std::string> said;
  };
  // The model part is matched exactly: "Scout" is refused though "scout" exists, and the empty
  // name after "cable:" is looked up and refused, whereas plain "cable" takes the first model. A
  // valid model does not rescue unknown devices, nor is one accepted after none.
  const Case cases[] = {
      {"moon", {"--simulate=moon: unknown devices (both, cable, receiver, receiver-away, none)"}},
      {"moon:glide", {"unknown devices"}},
      {"", {"unknown devices"}},
      {"receiver:scout", {"Korvane Scout (scout) has no receiver connection", "try --simulate=cable:scout"}},
      {"both:scout", {"has no receiver connection"}},
      {"receiver-away:scout", {"has no receiver connection"}},
      {"cable:mouse", {"no model \"mouse\" in ", "config.xml; the models are glide, scout"}},
      {"cable:", {"no model \"\""}},
      {"cable:Scout", {"no model \"Scout\""}},
      {"none:glide", {"none plugs no mouse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome outcome = Resolve(c.text);
    EXPECT_FALSE(outcome.ok);
    // Each fragment is searched for from the start of the message, so all must occur but their
    // order is not checked.
    for (const std::string& part : c.said)
      EXPECT_NE(outcome.error.find(part), std::string::npos) << outcome.error;
  }
}

// GoogleTest builds a new fixture object for each test, so each has its own dir_, and a test that
// writes nothing has no config.xml.
class SimulateChoiceOwnCatalogue : public testing::Test {
 protected:
  std::filesystem::path Config() const { return dir_.path() / "config.xml"; }
  void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Resolve reads it. Opening it also truncates, so a second write replaces the first.
    std::ofstream(file, std::ios::binary) << text;
  }
  // One receiver-only model "dart" (pid 0009, device id M009); its device file, when given, with this
  // report_rate element.
  void WriteDart(const char* report_rate = nullptr) {
    Write(Config(), R"(<?xml version="1.0" encoding="UTF-8"?>
<config><device>
  <mouse name="Dart" device_type="7" device_attr="dart" image="dart_list.png">
    <mode value="1" desc="2.4 GHz receiver" vid="abcd" pid="0009" dev_id="M009" hid_interface="02"/>
  </mouse>
</device></config>
)");
    // Null only skips the write; a dart.xml from an earlier call in the same test would stay.
    if (!report_rate) return;
    Write(dir_.path() / "device" / "dart.xml", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<mouse><menu light="1"/><mouse_info>
  <dpi_info default_dpi="1" dpi_count="4" sensor="16"/>
  )") + report_rate + "\n</mouse_info></mouse>\n");
  }
  TempDir dir_;
};

TEST_F(SimulateChoiceOwnCatalogue, WithoutACatalogueOnlyTheBuiltInModelRuns) {
  const Outcome bare = Resolve("receiver", Config());
  ASSERT_TRUE(bare.ok) << bare.error;
  EXPECT_EQ(bare.choice.model, sim::VirtualModel{});
  EXPECT_EQ(bare.choice.model_name, "");
  const Outcome named = Resolve("cable:glide", Config());
  EXPECT_FALSE(named.ok);
  EXPECT_NE(named.error.find("the catalogue has none"), std::string::npos) << named.error;
}

TEST_F(SimulateChoiceOwnCatalogue, AModelWithoutItsDeviceFileKeepsItsIdentity) {
  WriteDart();
  const Outcome outcome = Resolve("receiver", Config());
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(outcome.choice.model_name, "dart");
  const sim::VirtualModel& dart = outcome.choice.model;
  EXPECT_FALSE(dart.cable);
  ASSERT_TRUE(dart.receiver);
  EXPECT_EQ(*dart.receiver, (sim::VirtualUsbIds{0xABCD, 0x0009}));
  EXPECT_EQ(dart.device_id, "M009");
  // The sensor is given in the device file, so without one the built-in model's value stands.
  EXPECT_EQ(dart.sensor_id, sim::VirtualModel{}.sensor_id);
  EXPECT_FALSE(Resolve("both", Config()).ok) << "the first model has no cable";
}

TEST_F(SimulateChoiceOwnCatalogue, TheFastestRateGivesTheCapabilityByte) {
  // The last two rows, a missing max_hz and an unlisted 3000, keep the built-in capability: 3000
  // is not rounded to a neighbouring rate.
  const std::pair<const char*, uint8_t> cases[] = {
      {R"(<report_rate default_value="1" max_hz="1000"/>)", 0x00},
      {R"(<report_rate default_value="1" max_hz="2000"/>)", 0x10},
      {R"(<report_rate default_value="1" max_hz="4000"/>)", 0x20},
      {R"(<report_rate default_value="1" max_hz="8000"/>)", 0x40},
      {R"(<report_rate default_value="1"/>)", sim::VirtualModel{}.report_rate_capability},
      {R"(<report_rate default_value="1" max_hz="3000"/>)", sim::VirtualModel{}.report_rate_capability},
  };
  for (const auto& [element, capability] : cases) {
    SCOPED_TRACE(element);
    // Each pass overwrites the same two paths, so the files must be read anew on every call; a
    // result cached by path would repeat the first row's byte.
    WriteDart(element);
    const Outcome outcome = Resolve("receiver:dart", Config());
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.choice.model.report_rate_capability, capability);
    EXPECT_EQ(outcome.choice.model.sensor_id, 16);
    // Index 5 is the last of the six codes: 4800 / 100 = 48. It is filled even though the device
    // file gives dpi_count as 4.
    EXPECT_EQ(outcome.choice.model.dpi_codes[5], 48) << "sensor 16 stops at 4800";
  }
}

}  // namespace
