// A mouse that answers wrongly: whatever it sends, the store keeps only values a mouse may hold and the
// mouse is sent only valid settings. Each row reads the settings from a mouse with one fault on every
// answer, writes them all back, then lets the notification poll drain what came meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "session/device_session_tasks.h"
#include "session/device_settings_io.h"
#include "session/notification_poll.h"
#include "session/session_bed.h"

namespace {

const std::set<int> kReportRates = {1, 2, 4, 8, 16, 32, 64};
const std::set<int> kSleepTimes = {6, 12, 30, 36, 60, 90, 120, 180};

// The valid profile the store holds before each row: none of it is what the virtual mouse holds.
const std::vector<std::pair<std::string, int>> kStored = {
    {"report_rate", 4},  {"dpi_count", 4},   {"dpi_index", 2},       {"liftoff_height", 2},
    {"sleep_light", 30}, {"move_wakeup", 0}, {"move_closelight", 0}, {"button_respondtime", 10},
};

struct Row {
  const char* name;
  sim::Fault fault;
  std::vector<uint8_t> interjected;  // kNotificationFirst / kFlood; empty: the mouse's DPI notification
};

void ExpectValidStore(SessionBed& bed) {
  auto value = [&](const char* key) { return std::stoi(bed.Config(key)); };
  EXPECT_TRUE(kReportRates.count(value("report_rate")));
  EXPECT_TRUE(kReportRates.count(value("report_rate_wireless")));
  const int count = value("dpi_count");
  EXPECT_GE(count, 1);
  EXPECT_LE(count, 6);
  EXPECT_GE(value("dpi_index"), 0);
  EXPECT_LT(value("dpi_index"), count);
  for (int k = 0; k < 6; ++k) {
    const int dpi = value(("dpi_group" + std::to_string(k) + "_value").c_str());
    EXPECT_GE(dpi, 50);
    EXPECT_LE(dpi, 26000);
  }
  EXPECT_TRUE(value("liftoff_height") == 1 || value("liftoff_height") == 2);
  EXPECT_TRUE(kSleepTimes.count(value("sleep_light")));
  EXPECT_LE(value("move_wakeup"), 1);
  EXPECT_LE(value("move_closelight"), 1);
  EXPECT_GE(value("button_respondtime"), 4);
  EXPECT_LE(value("button_respondtime"), 20);
  EXPECT_GE(bed.state.light_mode, 0);
  EXPECT_LE(bed.state.light_mode, 5);
}

// The setting writes the mouse received (request bytes: 1 command, 5.. data).
void ExpectValidWrites(SessionBed& bed) {
  sim::VirtualMouse& mouse = bed.cable->Mouse();
  for (const auto& r : SessionBed::Sent(mouse, 0x02)) EXPECT_TRUE(kReportRates.count(r[5])) << int{r[5]};
  for (const auto& r : SessionBed::Sent(mouse, 0x03)) {
    const int count = r[5] & 0x0F;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 6);
    EXPECT_LT(r[5] >> 4, count);
  }
  for (const auto& r : SessionBed::Sent(mouse, 0x06)) EXPECT_TRUE(r[5] == 1 || r[5] == 2) << int{r[5]};
  for (const auto& r : SessionBed::Sent(mouse, 0x07)) {
    EXPECT_TRUE(kSleepTimes.count(r[5])) << int{r[5]};
    EXPECT_LE(r[6], 1);
    EXPECT_LE(r[7], 1);
    EXPECT_GE(r[8], 4);
    EXPECT_LE(r[8], 20);
  }
  for (const auto& r : SessionBed::Sent(mouse, 0x05)) {
    EXPECT_LE(r[5], 5);
    EXPECT_LE(r[6] >> 4, 4);
  }
}

// One line of the table: what the store holds and what the last writes carried.
std::string Summary(SessionBed& bed) {
  sim::VirtualMouse& mouse = bed.cable->Mouse();
  auto last = [&](uint8_t command, size_t byte) {
    const auto sent = SessionBed::Sent(mouse, command);
    return sent.empty() ? std::string("-") : std::to_string(sent.back()[byte]);
  };
  return "stored rate=" + bed.Config("report_rate") + " count=" + bed.Config("dpi_count") +
         " index=" + bed.Config("dpi_index") + " lift=" + bed.Config("liftoff_height") +
         " sleep=" + bed.Config("sleep_light") + " respond=" + bed.Config("button_respondtime") +
         " | sent rate=" + last(0x02, 5) + " stages=0x" +
         (SessionBed::Sent(mouse, 0x03).empty() ? "-"
                                                : Format("%02X", SessionBed::Sent(mouse, 0x03).back()[5])) +
         " lift=" + last(0x06, 5) + " sleep=" + last(0x07, 5) + " respond=" + last(0x07, 8);
}

TEST(HostileDeviceTest, StoreAndMouseGetOnlyValidValues) {
  const Row rows[] = {
      {"well-behaved mouse", sim::Fault::kNone, {}},
      {"wrong echo", sim::Fault::kWrongEcho, {}},
      {"short answer (2 bytes)", sim::Fault::kShortAnswer, {}},
      {"every answer late by one command", sim::Fault::kLateAnswer, {}},
      {"DPI notification during each command", sim::Fault::kNotificationFirst, {}},
      {"garbled DPI notification (stage 6 of 6)", sim::Fault::kNotificationFirst, {0xC2, 0x66}},
      {"link report during each command", sim::Fault::kNotificationFirst, {0xC0, 0, 0, 0}},
      {"all 0xFF after the header", sim::Fault::kAllFF, {}},
      {"random bytes", sim::Fault::kGarbage, {}},
      {"notification flood", sim::Fault::kFlood, {0xC2, 0xFF}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SessionBed bed(SessionBed::kCable);
    RunConnectAtStart(bed.session);
    for (const auto& [key, value] : kStored) bed.SetConfig(key, value);
    bed.SetConfig("report_rate_wireless", 4);
    bed.state.devices_read.clear();
    bed.state.shown_dpi_count = 4;
    bed.state.shown_dpi_index = 2;
    sim::VirtualMouse& mouse = bed.cable->Mouse();
    mouse.SetInterjectedReport(row.interjected);
    mouse.ClearReceivedReports();

    mouse.InjectFault(row.fault, sim::VirtualMouse::kAlways);
    ReadDeviceSettings(bed.session, SettingsRead::Full);
    WriteAllSettings(bed.session);
    mouse.InjectFault(sim::Fault::kNone);
    for (int poll = 0; poll < 200; ++poll) {
      if (bed.cable->CommandInterface()->PendingInput() == 0 && bed.manager->KeptNotifications() == 0) break;
      PollNotification(bed.session);
    }

    ExpectValidStore(bed);
    ExpectValidWrites(bed);
    std::printf("| %s | %s |\n", row.name, Summary(bed).c_str());
  }
}

}  // namespace
