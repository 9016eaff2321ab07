// The virtual mouse against the product's own builders, decoders and transport: each write lands in the
// mouse's state field by field (checked directly, so a wrong builder shows), and each read gives back
// what was written.
#include <gtest/gtest.h>

#include <string>

#include "protocol/command_set_replies.h"
#include "protocol/command_set_reports.h"
#include "protocol/macro_encoding.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "transport/hid_device_manager.h"

namespace {

class CommandSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_->Plug(cable_);
    Mouse().SetLatency({});
    manager_.SetAnswerReadTimeoutMs(5);
    HidDeviceEntry entry;
    ASSERT_TRUE(manager_.OpenEntry(cable_->CommandInterface()->Info(), 0, 0, &entry));
    entry.device_type = 1;
    entry.device_id = "M001";
    manager_.AddEntry(std::move(entry));
    manager_.SetOpen(true);
    manager_.SetSelectedType(1);
  }

  sim::VirtualMouse& Mouse() { return cable_->Mouse(); }
  sim::MouseSettings Settings() { return Mouse().State().settings; }
  void SetSettings(const sim::MouseSettings& settings) {
    sim::MouseState state = Mouse().State();
    state.settings = settings;
    Mouse().SetState(state);
  }

  // True when the mouse accepted it. A copy goes out: the transport leaves the answer in its buffer, and
  // a request sent twice must stay a request.
  bool Send(CommandReport report) { return manager_.SendCommand(report.data(), report.size()); }
  // The answer to a read, or a zeroed report when it failed.
  CommandReport Read(CommandCode code) {
    CommandReport report = BuildReadRequest(code);
    if (!manager_.SendCommand(report.data(), report.size())) {
      ADD_FAILURE() << "read 0x" << std::hex << int(code) << " failed";
      return {};
    }
    return report;
  }
  // The status byte the mouse answered with (0 accepted).
  uint8_t StatusOf(CommandReport report) {
    manager_.SetAnswerReadTimeoutMs(0);  // a refusal is read at once; do not wait 50 x 5 ms for more
    const bool accepted = manager_.SendCommand(report.data(), report.size());
    manager_.SetAnswerReadTimeoutMs(5);
    return accepted ? 0 : report.bytes[1];  // the refusal, read into the buffer
  }

  std::shared_ptr<sim::VirtualHidApi> api_ = std::make_shared<sim::VirtualHidApi>();
  std::shared_ptr<sim::CableMouse> cable_ = std::make_shared<sim::CableMouse>();
  HidDeviceManager manager_{api_};
};

TEST_F(CommandSetTest, EverySettingGroupRoundTrips) {
  {
    SCOPED_TRACE("report rate");
    ASSERT_TRUE(Send(BuildSetReportRate(16)));
    EXPECT_EQ(Settings().report_rate, 16);
    EXPECT_EQ(DecodeReportRate(Read(CommandCode::GetReportRate).bytes), 16);
  }
  {
    SCOPED_TRACE("DPI stages, sensor 150");
    DpiStagesSettings stages;
    stages.dpi_index = 2;
    stages.dpi_count = 5;
    stages.values = {400, 800, 1600, 3200, 6400, 12000};
    ASSERT_TRUE(Send(BuildSetDpiStages(150, stages)));
    const sim::MouseSettings s = Settings();
    EXPECT_EQ(s.dpi_count, 5);
    EXPECT_EQ(s.dpi_index, 2);
    const std::array<uint16_t, 6> codes = {7, 15, 31, 63, 127, 239};  // dpi / 50 - 1
    EXPECT_EQ(s.dpi_x, codes);
    EXPECT_EQ(s.dpi_y, codes) << "Y travels beside X";
    const auto reply = DecodeDpiStages(Read(CommandCode::GetDpiStages).bytes, 150);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->count, 5);
    EXPECT_EQ(reply->index, 2);
    // Read back as code * 50: each stage one code below what was written.
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(reply->values[k], codes[k] * 50) << k;
  }
  {
    SCOPED_TRACE("DPI colours");
    const std::array<int, 6> colours = {0x123456, 0xABCDEF, 0x000001, 0xFF0000, 0x00FF00, 0x0000FF};
    ASSERT_TRUE(Send(BuildSetDpiColours(colours)));
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(Settings().dpi_colours[k], uint32_t(colours[k])) << k;
    EXPECT_EQ(DecodeDpiColours(Read(CommandCode::GetDpiColours).bytes), colours);
  }
  {
    SCOPED_TRACE("lift-off and sensor: only values 8 and 4 travel");
    ASSERT_TRUE(Send(BuildSetLiftOffAndSensor(2, 8 | 4 | 16)));
    EXPECT_EQ(Settings().liftoff_height, 2);
    EXPECT_EQ(Settings().sensor_option_8, 1);
    EXPECT_EQ(Settings().sensor_option_4, 1);
    const auto reply = DecodeLiftOffAndSensor(Read(CommandCode::GetLiftOffAndSensor).bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->liftoff_height, 2);
    EXPECT_EQ(reply->sensor_flag, 12);
    ASSERT_TRUE(Send(BuildSetLiftOffAndSensor(1, 4)));
    EXPECT_EQ(Settings().sensor_option_8, 0);
    EXPECT_EQ(Settings().sensor_option_4, 1);
  }
  {
    SCOPED_TRACE("power saving");
    const PowerSavingSettings power{60, 1, 0, 12};
    ASSERT_TRUE(Send(BuildSetPowerSaving(power)));
    const sim::MouseSettings s = Settings();
    EXPECT_EQ(s.sleep_light, 60);
    EXPECT_EQ(s.move_wakeup, 1);
    EXPECT_EQ(s.move_closelight, 0);
    EXPECT_EQ(s.button_respondtime, 12);
    const auto reply = DecodePowerSaving(Read(CommandCode::GetPowerSaving).bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->sleep_light, 60);
    EXPECT_EQ(reply->move_wakeup, 1);
    EXPECT_EQ(reply->move_closelight, 0);
    EXPECT_EQ(reply->button_respondtime, 12);
  }
  {
    SCOPED_TRACE("firmware version and settings-read opening");
    EXPECT_EQ(DecodeFirmwareVersion(Read(CommandCode::GetFirmwareVersion).bytes), "105");
    sim::MouseState state = Mouse().State();
    state.firmware_major = 0x0A;
    state.firmware_minor = 0x03;
    Mouse().SetState(state);
    EXPECT_EQ(DecodeFirmwareVersion(Read(CommandCode::GetFirmwareVersion).bytes), "A03");
    const sim::MouseSettings before = Settings();
    EXPECT_TRUE(Send(BuildBeginSettingsRead()));
    EXPECT_EQ(Settings(), before);
  }
}

TEST_F(CommandSetTest, LightingKeepsARecordPerMode) {
  const sim::MouseSettings factory;
  const std::array<int, 7> colours = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112, 0x131415};
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    SetSettings(factory);
    ASSERT_TRUE(Send(BuildSetLightEffect({mode, 3, 5, colours})));
    const sim::MouseSettings s = Settings();
    EXPECT_EQ(s.light_mode, mode);
    const sim::LightModeSettings& light = s.lights[size_t(mode)];
    EXPECT_EQ(light.brightness, 3);
    EXPECT_EQ(light.speed, 5);
    for (size_t i = 0; i < 7; ++i) {
      // Mode 2 carries all seven colours, mode 3 the first; the others none.
      const bool travels = mode == 2 || (mode == 3 && i == 0);
      EXPECT_EQ(light.colours[i], travels ? uint32_t(colours[i]) : factory.lights[0].colours[i]) << i;
    }
    for (int other = 0; other <= 5; ++other) {
      if (other != mode) {
        EXPECT_EQ(s.lights[size_t(other)], factory.lights[size_t(other)]) << other;
      }
    }
    const CommandReport reply = Read(CommandCode::GetLightEffect);
    const auto effect = DecodeLightEffect(reply.bytes);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->mode, mode);
    EXPECT_EQ(effect->brightness, 3);
    EXPECT_EQ(effect->speed, 5);
    if (mode == 2) {
      EXPECT_EQ(reply.bytes[6], 7);
      EXPECT_EQ(reply.bytes[7], 0x03);  // colour 1, low byte first
      EXPECT_EQ(reply.bytes[9], 0x01);
    }
  }

  SCOPED_TRACE("mode 6 or more: the bare header changes nothing");
  const sim::MouseSettings before = Settings();
  ASSERT_TRUE(Send(BuildSetLightEffect({6, 3, 5, colours})));
  EXPECT_EQ(Settings(), before);
}

TEST_F(CommandSetTest, ButtonTableTakesSlotsZeroToEight) {
  sim::MouseSettings settings;
  settings.buttons[15] = {0x01, 0x02, 0x03};
  SetSettings(settings);

  ASSERT_TRUE(Send(BuildSetButtons(DefaultButtonTable())));
  const sim::MouseSettings defaults = Settings();
  // The mouse's own defaults, written out here so a wrong default table in the builder shows.
  const sim::SimButtonEntry expected[] = {{0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00},
                                          {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00}, {0x40, 0x01, 0x00},
                                          {0, 0, 0},          {0, 0, 0},          {0, 0, 0}};
  for (size_t slot = 0; slot < 9; ++slot) EXPECT_EQ(defaults.buttons[slot], expected[slot]) << slot;

  ButtonTable table = DefaultButtonTable();
  table[0] = {0x10, 0x02, 0x00};
  table[8] = {0x20, 0x04, 0x05};
  table[9] = {0x99, 0x99, 0x99};  // slots 9..20 never travel
  ASSERT_TRUE(Send(BuildSetButtons(table)));
  const sim::MouseSettings s = Settings();
  EXPECT_EQ(s.buttons[0], (sim::SimButtonEntry{0x10, 0x02, 0x00}));
  EXPECT_EQ(s.buttons[8], (sim::SimButtonEntry{0x20, 0x04, 0x05}));
  EXPECT_EQ(s.buttons[9], (sim::SimButtonEntry{0, 0, 0}));
  EXPECT_EQ(s.buttons[15], (sim::SimButtonEntry{0x01, 0x02, 0x03})) << "the mouse keeps its other slots";
}

// A macro of n key events for button slot `slot`, as the product encodes it.
std::vector<uint8_t> MacroPayload(uint8_t slot, int n) {
  std::vector<MacroEventValue> events;
  for (int i = 0; i < n; ++i) {
    events.push_back({i % 2 == 0 ? 2 : 3, 0x41 + i % 26});
    events.push_back({1, 10 + i});
  }
  std::vector<uint8_t> payload;
  EncodeMacro(slot, events, payload);
  return payload;
}

TEST_F(CommandSetTest, MacrosAreReassembledFromTheirPackets) {
  struct Case {
    const char* name;
    int events;
    std::vector<std::pair<uint8_t, uint8_t>> packets;  // byte 3, byte 4 of each, as they must travel
  };
  std::vector<std::pair<uint8_t, uint8_t>> fifteen;
  for (int i = 0; i < 15; ++i)
    fifteen.push_back({uint8_t(i << 4 | 15), uint8_t(i < 14 ? 27 : 405 - 27 * 14)});
  const Case cases[] = {
      {"one event", 1, {{0x01, 5}}},
      {"six events still one report", 6, {{0x01, 25}}},
      {"seven events: two packets", 7, {{0x02, 27}, {0x12, 2}}},
      {"101 events: fifteen packets", 101, fifteen},
  };
  uint8_t slot = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> payload = MacroPayload(slot, c.events);
    std::vector<CommandReport> reports;
    ASSERT_TRUE(BuildSetMacroReports(payload, reports));
    Mouse().ClearReceivedReports();
    for (CommandReport& report : reports) ASSERT_TRUE(Send(report));

    const auto received = Mouse().ReceivedReports();
    ASSERT_EQ(received.size(), c.packets.size());
    for (size_t i = 0; i < received.size(); ++i) {
      EXPECT_EQ(received[i][1], 0x08);
      EXPECT_EQ(received[i][3], c.packets[i].first) << i;
      EXPECT_EQ(received[i][4], c.packets[i].second) << i;
    }
    const sim::MouseSettings s = Settings();
    ASSERT_EQ(s.macros.count(slot), 1u);
    EXPECT_EQ(s.macros.at(slot), payload);
    EXPECT_FALSE(Mouse().State().macro_assembly.active);
    ++slot;
  }
}

TEST_F(CommandSetTest, BrokenMacroTransferKeepsTheMacroTheMouseHad) {
  const std::vector<uint8_t> old_macro = MacroPayload(4, 2);
  std::vector<CommandReport> reports;
  ASSERT_TRUE(BuildSetMacroReports(old_macro, reports));
  ASSERT_TRUE(Send(reports[0]));
  const std::vector<uint8_t> new_macro = MacroPayload(4, 20);  // 81 bytes: three packets
  ASSERT_TRUE(BuildSetMacroReports(new_macro, reports));
  ASSERT_EQ(reports.size(), 3u);

  {
    SCOPED_TRACE("second packet lost: the third is out of order");
    ASSERT_TRUE(Send(reports[0]));
    Mouse().InjectFault(sim::Fault::kNoAnswer);
    manager_.SetAnswerReadTimeoutMs(0);
    EXPECT_FALSE(Send(reports[1]));
    manager_.SetAnswerReadTimeoutMs(5);
    EXPECT_EQ(StatusOf(reports[2]), sim::kStatusMalformed);
    EXPECT_EQ(Settings().macros.at(4), old_macro);
    EXPECT_FALSE(Mouse().State().macro_assembly.active);
  }
  {
    SCOPED_TRACE("a first packet starts over");
    ASSERT_TRUE(Send(reports[0]));
    ASSERT_TRUE(Send(reports[0]));
    ASSERT_TRUE(Send(reports[1]));
    ASSERT_TRUE(Send(reports[2]));
    EXPECT_EQ(Settings().macros.at(4), new_macro);
  }
  {
    SCOPED_TRACE("a slot outside the table");
    std::vector<CommandReport> bad;
    ASSERT_TRUE(BuildSetMacroReports(MacroPayload(21, 1), bad));
    EXPECT_EQ(StatusOf(bad[0]), sim::kStatusMalformed);
    EXPECT_EQ(Settings().macros.count(21), 0u);
  }
}

// One field of a good request broken per case; the mouse refuses it and keeps its state.
TEST_F(CommandSetTest, RefusesMalformedWritesWithoutChangingState) {
  auto with = [](CommandReport report, size_t byte, uint8_t value) {
    report.bytes[byte] = value;
    WriteCommandChecksum(report.span());
    return report;
  };
  const std::array<int, 7> colours{};
  struct Case {
    const char* name;
    CommandReport request;
  };
  const Case cases[] = {
      {"report rate: length 2", with(BuildSetReportRate(1), 4, 2)},
      {"report rate: no such code", BuildSetReportRate(3)},
      {"DPI stages: length 25", with(BuildSetDpiStages(150, {}), 4, 25)},
      {"DPI colours: packet byte 0", with(BuildSetDpiColours({}), 3, 0)},
      {"lighting mode 2: six colours", with(BuildSetLightEffect({2, 4, 2, colours}), 7, 6)},
      {"lighting mode 3 with the length of mode 0", with(BuildSetLightEffect({3, 4, 2, colours}), 4, 2)},
      {"lighting mode 9 with data", with(BuildSetLightEffect({0, 4, 2, colours}), 5, 9)},
      {"lift-off: length 4", with(BuildSetLiftOffAndSensor(1, 0), 4, 4)},
      {"power saving: length 5", with(BuildSetPowerSaving({}), 4, 5)},
      {"buttons: length 27", with(BuildSetButtons(DefaultButtonTable()), 4, 27)},
      {"reset device: byte 5 not 0xFF", with(BuildResetDevice(), 5, 0)},
      {"reset lighting to mode 7", with(BuildResetLighting(LightingReset::Factory), 4, 7)},
  };
  sim::MouseSettings changed;
  changed.report_rate = 64;
  changed.light_mode = 3;
  changed.buttons[0] = {0x10, 0x04, 0x00};
  SetSettings(changed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusOf(c.request), sim::kStatusMalformed);
    EXPECT_EQ(Settings(), changed);
  }
  SCOPED_TRACE("a refused answer from a fault does not apply the write either");
  Mouse().InjectFault(sim::Fault::kBadStatus);
  EXPECT_EQ(StatusOf(BuildSetReportRate(8)), 0x01);
  EXPECT_EQ(Settings().report_rate, 64);
}

TEST_F(CommandSetTest, ResetDeviceRestoresFactorySettingsOnly) {
  sim::MouseState state = Mouse().State();
  state.device_id = "K7X2";
  state.battery_first = 33;
  state.factory.light_mode = 3;  // a factory state of its own
  Mouse().SetState(state);
  ASSERT_TRUE(Send(BuildSetReportRate(64)));
  ASSERT_TRUE(Send(BuildSetPowerSaving({180, 0, 0, 20})));
  ButtonTable table = DefaultButtonTable();
  table[2] = {0x20, 0x00, 0x04};
  ASSERT_TRUE(Send(BuildSetButtons(table)));
  std::vector<CommandReport> macro;
  ASSERT_TRUE(BuildSetMacroReports(MacroPayload(2, 8), macro));
  ASSERT_TRUE(Send(macro[0]));  // half a macro on its way

  ASSERT_TRUE(Send(BuildResetDevice()));
  const sim::MouseState after = Mouse().State();
  EXPECT_EQ(after.settings, state.factory);
  EXPECT_TRUE(after.settings.macros.empty());
  EXPECT_FALSE(after.macro_assembly.active);
  EXPECT_EQ(after.resets, 1);
  EXPECT_EQ(after.device_id, "K7X2");
  EXPECT_EQ(after.battery_first, 33);
  EXPECT_EQ(StatusOf(macro[1]), sim::kStatusMalformed) << "the assembly did not survive the reset";
}

TEST_F(CommandSetTest, ResetLightingFallsBackToThePairsMode) {
  struct Case {
    LightingReset which;
    int mode, brightness, speed;
  };
  const Case cases[] = {{LightingReset::Factory, 4, 4, 2}, {LightingReset::BeforeRead, 1, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::array<int, 7> colours{};
    colours.fill(0x112233);
    ASSERT_TRUE(Send(BuildSetLightEffect({2, 1, 1, colours})));
    Send(BuildResetLighting(c.which));  // the product does not look at this answer
    const auto effect = DecodeLightEffect(Read(CommandCode::GetLightEffect).bytes);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->mode, c.mode);
    EXPECT_EQ(effect->brightness, c.brightness);
    EXPECT_EQ(effect->speed, c.speed);
    EXPECT_EQ(Settings().lights[2], sim::MouseSettings{}.lights[2]) << "every record back to factory";
  }
}

// As for a code it lacks: acknowledged, nothing applied, nothing to tell.
TEST_F(CommandSetTest, AMouseWithoutLightsTakesNoLightingCommand) {
  sim::MouseState state = Mouse().State();
  state.has_lights = false;
  Mouse().SetState(state);
  std::array<int, 7> colours{};
  colours.fill(0x112233);
  EXPECT_TRUE(Send(BuildSetLightEffect({2, 1, 1, colours})));
  EXPECT_TRUE(Send(BuildResetLighting(LightingReset::Factory)));
  EXPECT_EQ(Settings(), sim::MouseSettings{});
  const CommandReport reply = Read(CommandCode::GetLightEffect);
  EXPECT_EQ(reply.bytes[3], 0) << "no data";
}

TEST_F(CommandSetTest, ReceiverCarriesTheWholeCommandSetInItsShortReports) {
  auto receiver = std::make_shared<sim::Receiver>();
  receiver->Mouse().SetLatency({});
  api_->Plug(receiver);
  manager_.CloseAll();
  HidDeviceEntry entry;
  ASSERT_TRUE(manager_.OpenEntry(receiver->CommandInterface()->Info(), 0, 1, &entry));
  entry.device_type = 1;
  manager_.AddEntry(std::move(entry));
  manager_.SetOpen(true);
  manager_.SetSelectedType(1);

  std::array<int, 7> colours{};
  colours[0] = 0x445566;
  ASSERT_TRUE(Send(BuildSetLightEffect({3, 2, 7, colours})));  // 65 bytes, cut to 33 by the transport
  EXPECT_EQ(receiver->Mouse().State().settings.lights[3].colours[0], 0x445566u);
  std::vector<CommandReport> macro;
  ASSERT_TRUE(BuildSetMacroReports(MacroPayload(1, 30), macro));
  for (CommandReport& report : macro) ASSERT_TRUE(Send(report));
  EXPECT_EQ(receiver->Mouse().State().settings.macros.at(1), MacroPayload(1, 30));
  EXPECT_EQ(DecodeReportRate(Read(CommandCode::GetReportRate).bytes), 2);
}

}  // namespace
