// The command set against the virtual mouse: the once-per-run settings read, the bytes of every write,
// the pending macro, the profile switch, the factory reset, and what an unanswered command does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>

#include "base/text.h"
#include "protocol/dpi_codes.h"
#include "protocol/sensor_limits.h"
#include "session/device_discovery.h"
#include "session/device_session_tasks.h"
#include "session/device_settings_io.h"
#include "session/session_bed.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

// A report too short to hold a command byte counts as 0 instead of being dropped, so it still
// shows up when a test compares the whole sequence.
std::vector<uint8_t> CommandsOf(sim::VirtualMouse& mouse) {
  std::vector<uint8_t> codes;
  for (const auto& report : mouse.ReceivedReports()) codes.push_back(report.size() > 1 ? report[1] : 0);
  return codes;
}

// A macro of `count` key events (press and release in turn) assigned to button 3 of profile 1, and
// marked as the button page marks a changed macro. False when the store refused it.
bool AddPendingMacro(SessionBed& bed, int count) {
  // The events and the assignment below both refer to this id, so the macro has to be created
  // first; an id of zero or less means the store refused it.
  const int macro_id = bed.store.CreateMacro(u"macro");
  if (macro_id <= 0) return false;
  MacroEventList events;
  for (int i = 0; i < count; ++i) {
    auto event = std::make_unique<MacroEvent>();
    event->macro_id = macro_id;
    // Even positions press and odd ones release: 7 events give 2 3 2 3 2 3 2, so an odd count ends
    // on a press.
    event->type = i % 2 == 0 ? 2 : 3;
    event->record_index = i;
    event->value = 0x41;
    events.push_back(std::move(event));
  }
  bed.store.AddMacroEvents(std::move(events));
  KeyAssignment assignment;
  assignment.profile = 1;
  assignment.key_code = 3;
  assignment.macro_type = 4;
  assignment.macro_value = macro_id;
  if (bed.store.SetKeyAssignment(assignment) <= 0) return false;
  // WriteButtons looks at this state to decide whether a macro has to travel ahead of the buttons,
  // and resets both fields once it has been sent. Without them the macro would stay in the store
  // only.
  bed.state.pending_macro_button = 3;
  bed.state.macro_changed = true;
  return true;
}

// The connect does the one full read of the run. The reload after it must not send a single
// command and must refresh the pages from the store alone, which is why the received reports and
// the sink's calls are cleared in between.
TEST(SettingsReadTest, ReadsOncePerRunIntoTheCurrentProfile) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  // The virtual mouse's own settings. Sensor 150 writes the model's 800 as code 15, which the mouse
  // holds: 800 stays. Its code 47 is not that of the model's 3200: read as 47 x 50.
  EXPECT_EQ(bed.Config("report_rate"), "2");
  EXPECT_EQ(bed.Config("report_rate_wireless"), "2");
  EXPECT_EQ(bed.Config("dpi_count"), "6");
  EXPECT_EQ(bed.Config("dpi_index"), "1");
  EXPECT_EQ(bed.Config("dpi_group0_value"), "800");
  EXPECT_EQ(bed.Config("dpi_group2_value"), "2350");
  EXPECT_EQ(bed.Config("sensor_flag"), "4");
  EXPECT_EQ(bed.Config("button_respondtime"), "8");
  EXPECT_EQ(bed.state.report_rate_level, 7);
  EXPECT_TRUE(bed.sink.Has("ShowFirmwareVersion(Mouse firmware: 1.05)")) << "asked by cable too";
  // Refreshed from the store once, after the read has stored the mouse's settings.
  EXPECT_EQ(bed.sink.Count("RefreshDpi"), 1);
  EXPECT_EQ(bed.sink.Count("RefreshPerformance"), 1);

  bed.cable->Mouse().ClearReceivedReports();
  bed.sink.calls.clear();
  RunReloadSettings(bed.session);
  EXPECT_EQ(SessionBed::Commands(bed.cable->Mouse()), 0u);
  EXPECT_TRUE(bed.sink.Has("RefreshPerformance"));  // the pages still show the stored settings
}

// Sensor 150 writes dpi/50 - 1 and reads code x 50: a value set came back 50 lower at every read, and
// the next write sent that, one code lower each time.
TEST(SettingsReadTest, ADpiSetKeepsItsValueAndCodeThroughReadsAndProfileSwitches) {
  // With sensor 150, 1650 is sent as 1650 / 50 - 1 = 32, while reading 32 back plainly gives 32 x
  // 50 = 1600. The read therefore has to notice that 32 is the code of the stored 1650 and keep
  // that value.
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  bed.SetConfig("dpi_group1_value", 1650);
  ASSERT_TRUE(WriteDpiStages(bed.session));
  const uint16_t code = bed.cable->Mouse().State().settings.dpi_x[1];
  ASSERT_EQ(code, DpiToCode(150, 1650));
  // Two rounds, because a drift of one code per read and write would add up: 1650 to 1600, then
  // 1600 to 1550.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Read again as at the next start, then to profile 2 and back.
    bed.state.devices_read.clear();
    ASSERT_TRUE(ReadDeviceSettings(bed.session, SettingsRead::Full));
    EXPECT_EQ(bed.Config("dpi_group1_value"), "1650");
    // Ends on profile 1, so the code checked below and the value read in the next round belong to
    // the profile that was changed.
    for (int profile : {2, 1}) {
      bed.state.current_profile = profile;
      ASSERT_TRUE(WriteAllSettings(bed.session));
    }
    EXPECT_EQ(bed.cable->Mouse().State().settings.dpi_x[1], code);
  }
  // A value set on the mouse by other means is still taken.
  sim::MouseState mouse = bed.cable->Mouse().State();
  // The stored 1650 encodes to 32, not 40, so this code is new to the store and is read as 40 x 50
  // = 2000.
  mouse.settings.dpi_x[1] = 40;
  bed.cable->Mouse().SetState(mouse);
  // Without this the device counts as read already and the changed code would not be fetched.
  bed.state.devices_read.clear();
  ASSERT_TRUE(ReadDeviceSettings(bed.session, SettingsRead::Full));
  EXPECT_EQ(bed.Config("dpi_group1_value"), "2000");
}

TEST(SettingsReadTest, NewDatabaseKeepsTheLightingEffectTheMouseRuns) {
  SessionBed bed(SessionBed::kCable);
  sim::MouseState mouse = bed.cable->Mouse().State();
  // The lights are indexed by mode, so brightness and speed go into entry 3 to belong to the mode
  // that runs.
  mouse.settings.light_mode = 3;
  mouse.settings.lights[3].brightness = 1;
  mouse.settings.lights[3].speed = 3;
  bed.cable->Mouse().SetState(mouse);
  // No page creates the records first: the window's lighting page refreshes on its own thread, later,
  // and korvanectl has none.
  bed.sink.on_refresh_lighting = nullptr;
  // No record exists yet, so what is found after the connect was created by the connect itself and
  // not left over from the bed.
  ASSERT_EQ(bed.store.CountLights(1), 0);
  RunConnectAtStart(bed.session);
  EXPECT_EQ(bed.store.GetActiveLightMode(1), 3);
  LightEffect effect;
  ASSERT_TRUE(bed.store.GetLight(1, 3, effect));
  EXPECT_EQ(effect.brightness, 1);
  EXPECT_EQ(effect.speed, 3);
}

TEST(SettingsReadTest, AModelWithoutLightsIsNotAskedForItsLighting) {
  SessionBed bed(SessionBed::kCable, /*lights=*/false);
  RunConnectAtStart(bed.session);
  ASSERT_FALSE(bed.state.lighting_supported);
  // The reports are not cleared after the connect, so the list covers every command since the
  // mouse was plugged in. 0x15 is the lighting read; the other groups must still be in the list,
  // or a connect that read nothing would pass too.
  const std::vector<uint8_t> commands = CommandsOf(bed.cable->Mouse());
  EXPECT_THAT(commands, Not(Contains(0x15)));
  EXPECT_THAT(commands, IsSupersetOf({0x12, 0x13, 0x14, 0x16, 0x17}));
  EXPECT_EQ(bed.Config("dpi_count"), "6") << "the other groups are read";
}

TEST(SettingsReadTest, ReceiverReadAlsoAsksForTheFirmwareVersion) {
  SessionBed bed(SessionBed::kReceiver);
  RunConnectAtStart(bed.session);
  EXPECT_TRUE(bed.sink.Has("ShowFirmwareVersion(Mouse firmware: 1.05)"));
  // The state holds the version without its dot, 105, while the page shows 1.05.
  EXPECT_EQ(bed.state.firmware_version, "105");
}

// A mouse that keeps its version to its receiver: over the cable its line says so, the rest of the
// read stands, and no stale version is left to compare.
TEST(SettingsReadTest, AMouseSilentAboutItsFirmwareOverTheCableIsShownSo) {
  SessionBed bed(SessionBed::kCable);
  // A version left from an earlier read. It has to be emptied, not kept, when the mouse does not
  // tell its own.
  bed.state.firmware_version = "104";
  bed.cable->Mouse().SetHandler(0x20, [](sim::MouseState&, std::span<const uint8_t>) {
    sim::CommandAnswer silent;
    // No answer at all, unlike a non-zero status, which is an answer that refuses the command.
    silent.silent = true;
    return silent;
  });
  RunConnectAtStart(bed.session);
  EXPECT_TRUE(bed.sink.Has("ShowFirmwareVersion(Mouse firmware: not available over the cable)"));
  EXPECT_EQ(bed.state.firmware_version, "");
  EXPECT_EQ(bed.Config("dpi_count"), "6");
  EXPECT_TRUE(bed.state.device_connected);
}

TEST(SettingsReadTest, UnreachableMouseRunsTheFailureRoutineAndReadsNothing) {
  // The link is switched off before the receiver is plugged in, so the connect never sees the
  // mouse reachable. The bed starts with no devices (plug 0), since its own receiver would bring a
  // linked mouse.
  auto mouse = std::make_shared<sim::VirtualMouse>();
  sim::MouseState state = mouse->State();
  state.link = 0;  // switched off, but the receiver still answers for it
  mouse->SetState(state);
  SessionBed bed(0);
  bed.receiver = std::make_shared<sim::Receiver>(mouse);
  bed.api->Plug(bed.receiver);

  RunConnectAtStart(bed.session);
  EXPECT_TRUE(SessionBed::Sent(*mouse, 0x11).empty());
  EXPECT_EQ(bed.firmware_checks, 0);
  // The performance page is the one left out here; the five refreshes listed below still run once
  // each although nothing was read.
  EXPECT_EQ(bed.sink.Count("RefreshPerformance"), 0);
  // The pages still show what the store holds.
  for (const char* refresh :
       {"RefreshProfiles", "RefreshButtons", "RefreshMacros", "RefreshDpi", "RefreshLighting"})
    EXPECT_EQ(bed.sink.Count(refresh), 1) << refresh;
  EXPECT_TRUE(bed.state.link_up);  // the failure routine shows the receiver connection
  // The failed read must not be marked as done, or a later read in this run would be skipped and
  // the mouse's settings never fetched.
  EXPECT_TRUE(bed.state.devices_read.empty());
}

TEST(SettingsReadTest, FailedGroupKeepsItsStoredValuesAndTheNextGroupIsStillRead) {
  SessionBed bed(SessionBed::kCable);
  // These steps find the device and load its profiles without the settings read that
  // RunConnectAtStart includes. That leaves room to store a value and install the handler before
  // the first read.
  RebuildDeviceList(bed.session);
  UpdateDeviceList(bed.session);
  LoadProfiles(bed.session);
  bed.SetConfig("report_rate", 16);
  bed.cable->Mouse().SetHandler(0x12, [](sim::MouseState&, std::span<const uint8_t>) {
    sim::CommandAnswer answer;
    answer.status = 1;
    return answer;
  });
  // The read as a whole still succeeds when one group is refused: report_rate stays at the stored
  // 16, not the mouse's 2, and the DPI group after it is taken over.
  ASSERT_TRUE(ReadDeviceSettings(bed.session, SettingsRead::Full));
  EXPECT_EQ(bed.Config("report_rate"), "16");
  EXPECT_EQ(bed.Config("dpi_count"), "6");
}

TEST(SettingsReadTest, MouseFallingSilentMidwayKeepsTheGroupsReadBeforeAndLeavesTheStoreFreeMeanwhile) {
  SessionBed bed(SessionBed::kCable);
  RebuildDeviceList(bed.session);
  UpdateDeviceList(bed.session);
  LoadProfiles(bed.session);
  // Each value differs from what the mouse holds, so afterwards it is plain which groups were
  // taken from the mouse and which were left as stored.
  bed.SetConfig("report_rate", 16);
  bed.SetConfig("dpi_count", 3);
  bed.SetConfig("liftoff_height", 9);
  bed.SetConfig("button_respondtime", 77);
  bed.SetConfig("dpi_group0_value", 400);  // not what the mouse holds (code 15)
  // While a report travels, another thread (the UI) must get at the store at once.
  int store_busy = 0;
  // Runs while the session is in the middle of a command. The store is asked from a second thread,
  // as the UI would do it, and a wait of five seconds counts as blocked.
  const auto silent = [&](sim::MouseState&, std::span<const uint8_t>) {
    auto other = std::async(std::launch::async, [&] { return bed.Config("dpi_index", 1); });
    if (other.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ++store_busy;
    sim::CommandAnswer answer;
    // The refused groups answer with status 1, so the session moves on without waiting for a
    // timeout.
    answer.status = 1;
    return answer;
  };
  const uint8_t kSilentCommands[] = {0x15, 0x16, 0x17};
  for (uint8_t command : kSilentCommands) bed.cable->Mouse().SetHandler(command, silent);

  // The groups answered before the refusals must be stored already, not held back until the whole
  // read has succeeded.
  ASSERT_TRUE(ReadDeviceSettings(bed.session, SettingsRead::Full));
  EXPECT_EQ(store_busy, 0);
  EXPECT_EQ(bed.Config("report_rate"), "2");  // the mouse's, read before it fell silent
  EXPECT_EQ(bed.Config("dpi_count"), "6");
  // The mouse holds code 15. The stored 400 encodes to 400 / 50 - 1 = 7, so it does not match and
  // the code is read as 15 x 50 = 750. With 800 in the store, which encodes to 15, the value would
  // have stayed.
  EXPECT_EQ(bed.Config("dpi_group0_value"), "750");
  EXPECT_EQ(bed.Config("liftoff_height"), "9");  // not answered: as stored
  EXPECT_EQ(bed.Config("button_respondtime"), "77");
}

// One write and the report it must produce: setup changes the store, write sends the group, and
// the single report with this command is compared at the listed offsets. Bytes that are not listed
// are not checked.
struct WriteCase {
  const char* name;
  std::function<void(SessionBed&)> setup;
  std::function<bool(DeviceSession&)> write;
  uint8_t command;
  std::map<size_t, uint8_t> bytes;  // offset in the report as written (report id first)
};

std::vector<WriteCase> WriteCases() {
  return {
      {"ReportRate",
       [](SessionBed& b) { b.SetConfig("report_rate", 4); },
       WriteReportRate,
       0x02,
       {{3, 0x01}, {4, 1}, {5, 4}}},
      {"LiftOffAndSensorSendsOnlyBits8And4",
       [](SessionBed& b) {
         b.SetConfig("liftoff_height", 3);
         // The flags are 13 in one stored number but travel as separate bytes: bits 8 and 4 each
         // become a 1 at offsets 6 and 7, and the lowest bit is not sent.
         b.SetConfig("sensor_flag", 8 | 4 | 1);
       },
       WriteLiftOffAndSensor,
       0x06,
       {{4, 5}, {5, 3}, {6, 1}, {7, 1}, {8, 0}}},
      {"PowerSaving",
       [](SessionBed& b) {
         // The four values leave in the order 10, 1, 0, 4 at offsets 5 to 8, so two fields swapped
         // in the report would be noticed.
         b.SetConfig("sleep_light", 10);
         b.SetConfig("move_wakeup", 1);
         b.SetConfig("move_closelight", 0);
         b.SetConfig("button_respondtime", 4);
       },
       WritePowerSaving,
       0x07,
       {{4, 4}, {5, 10}, {6, 1}, {7, 0}, {8, 4}}},
      // Sensor 150 (the virtual mouse's) sends dpi / 50 - 1 within 100 to 38000, each code twice.
      {"DpiStagesClampedToTheSensor",
       [](SessionBed& b) {
         // Index and count share byte 5, index in the high nibble: 2 and 7 give 0x27.
         b.SetConfig("dpi_index", 2);
         b.SetConfig("dpi_count", 7);  // the nibble carries it; six stages travel
         // Covers both limits from outside, the upper limit itself and ordinary values. The
         // checksum can be followed by hand: 0x27 is 39, and the doubled codes add 2 + 498 + 62 +
         // 2 + 498 + 30 = 1092 when summed byte by byte, in all 1131, whose low byte is 107 or
         // 0x6B.
         const int stages[] = {0, 99999, 1600, 50, 38000, 800};
         for (int k = 0; k < 6; ++k) b.SetConfig("dpi_group" + std::to_string(k) + "_value", stages[k]);
       },
       WriteDpiStages,
       0x03,
       {{4, 37},    {5, 0x27},                           //
        {6, 0x01},  {7, 0x00},  {8, 0x01},  {9, 0x00},   // 0 -> 100 -> 1
        {10, 0xF7}, {11, 0x02}, {12, 0xF7}, {13, 0x02},  // 99999 -> 38000 -> 759
        {14, 0x1F}, {15, 0x00}, {16, 0x1F}, {17, 0x00},  // 1600 -> 31
        {18, 0x01}, {19, 0x00}, {20, 0x01}, {21, 0x00},  // 50 -> 100 -> 1
        {22, 0xF7}, {23, 0x02}, {24, 0xF7}, {25, 0x02},  // 38000 -> 759
        {26, 0x0F}, {27, 0x00}, {28, 0x0F}, {29, 0x00},  // 800 -> 15
        {30, 0x00}, {31, 0x00}, {32, 0x6B}}},            // the checksum
      {"DpiColoursLowByteFirst",
       [](SessionBed& b) { b.SetConfig("dpi_group1_rgb", 0x123456); },
       WriteDpiColours,
       0x04,
       {{4, 18}, {8, 0x56}, {9, 0x34}, {10, 0x12}}},
      {"LightingMode3",
       [](SessionBed& b) {
         LightEffect record;
         // The record is there because the connect refreshed the lighting page, and the bed's sink
         // creates the default records on that refresh.
         ASSERT_TRUE(b.store.GetLight(b.state.current_profile, 3, record));
         // Brightness and speed share one byte, brightness in the high nibble: 3 and 1 give 0x31.
         // The colour leaves low byte first, 0C 0B 0A.
         record.brightness = 3;
         record.speed = 1;
         record.color_value1 = 0x0A0B0C;
         b.store.UpdateLight(3, record);
         // Selects the record to send; the mode itself travels at offset 5.
         b.state.light_mode = 3;
       },
       WriteLighting,
       0x05,
       {{4, 5}, {5, 3}, {6, 0x31}, {7, 0x0C}, {8, 0x0B}, {9, 0x0A}}},
  };
}

TEST(WriteTest, EachWriteSendsItsStoredValues) {
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(c.name);
    // A new bed for each case, so that no stored value or device state reaches the next one.
    SessionBed bed(SessionBed::kCable);
    RunConnectAtStart(bed.session);
    c.setup(bed);
    bed.cable->Mouse().ClearReceivedReports();
    ASSERT_TRUE(c.write(bed.session));
    const auto sent = SessionBed::Sent(bed.cable->Mouse(), c.command);
    ASSERT_EQ(sent.size(), 1u);
    // The total has to be one as well, so a write that also sends some other command fails here.
    EXPECT_EQ(SessionBed::Commands(bed.cable->Mouse()), 1u);
    for (const auto& [offset, value] : c.bytes) {
      ASSERT_LT(offset, sent[0].size());
      EXPECT_EQ(sent[0][offset], value) << "byte " << offset;
    }
  }
}

TEST(WriteTest, ButtonsWithoutSlotFiveStillSendItsDefault) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  KeyAssignment disabled;
  disabled.profile = 1;
  // Stores an assignment for slot 0 only; slot 5 is left without one, and the report has to fill
  // it in.
  disabled.key_code = 0;
  disabled.macro_type = 9;
  disabled.macro_value = 1;
  ASSERT_GT(bed.store.SetKeyAssignment(disabled), 0);
  bed.cable->Mouse().ClearReceivedReports();
  ASSERT_TRUE(WriteButtons(bed.session));
  const auto sent = SessionBed::Sent(bed.cable->Mouse(), 0x09);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][4], 15);
  // Three bytes per slot, starting at offset 5. Slot 0 carries the assignment stored above, so it
  // must not be 10 01 00.
  EXPECT_NE(std::vector<uint8_t>(sent[0].begin() + 5, sent[0].begin() + 8),
            std::vector<uint8_t>({0x10, 0x01, 0x00}));
  // Slot 5 begins at 5 + 5 x 3 = 20.
  EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 20, sent[0].begin() + 23),
            std::vector<uint8_t>({0x40, 0x01, 0x00}));
}

TEST(WriteTest, PendingMacroTravelsBeforeTheButtonsOnce) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  // Seven events do not fit into one packet, which makes the macro travel in two.
  ASSERT_TRUE(AddPendingMacro(bed, 7));

  bed.cable->Mouse().ClearReceivedReports();
  ASSERT_TRUE(WriteButtons(bed.session));
  // The macro goes first, so the mouse already holds it when the button that plays it is assigned.
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x08, 0x08, 0x09));
  const auto packets = SessionBed::Sent(bed.cable->Mouse(), 0x08);
  // Byte 3 tells the packets apart: 0x02 is packet 0 of 2 and 0x12 is packet 1 of 2.
  EXPECT_EQ(packets[0][3], 0x02);
  EXPECT_EQ(packets[0][4], 27);
  EXPECT_EQ(packets[1][3], 0x12);
  EXPECT_EQ(packets[1][4], 2);
  // Cleared by a successful write. The second WriteButtons depends on it and sends the buttons
  // alone.
  EXPECT_EQ(bed.state.pending_macro_button, -1);
  EXPECT_FALSE(bed.state.macro_changed);

  bed.cable->Mouse().ClearReceivedReports();
  ASSERT_TRUE(WriteButtons(bed.session));
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x09));
}

TEST(WriteTest, ProfileSwitchSendsEveryGroupInOrderEvenWhenTheyFail) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  bed.cable->Mouse().ClearReceivedReports();
  bed.sink.calls.clear();
  EXPECT_TRUE(WriteAllSettings(bed.session));
  // Buttons, lighting, DPI stages, DPI colours, report rate, lift-off and sensor, power saving.
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07));
  EXPECT_EQ(bed.sink.Count("RefreshPerformance"), 1) << "the new profile's performance settings are shown";

  bed.cable->Mouse().ClearReceivedReports();
  // The fault stays for every command, not just the next one, so all seven groups fail.
  bed.cable->Mouse().InjectFault(sim::Fault::kNoAnswer, sim::VirtualMouse::kAlways);
  EXPECT_FALSE(WriteAllSettings(bed.session));
  // Same list as before: a failed group does not stop the ones after it, and none is sent a second
  // time. Only the return value tells that something went wrong.
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07));
}

TEST(WriteTest, UnansweredWriteThroughTheReceiverRunsTheFailureRoutineAndKeepsTheStore) {
  SessionBed bed(SessionBed::kReceiver);
  RunConnectAtStart(bed.session);
  bed.SetConfig("report_rate", 8);
  const std::string keys[] = {"report_rate", "report_rate_wireless", "dpi_count", "dpi_group0_value",
                              "sleep_light"};
  std::vector<std::string> before;
  // Taken after the new report rate is stored, so the comparison shows that a failed write neither
  // rolls back the user's choice nor disturbs other settings.
  for (const std::string& key : keys) before.push_back(bed.Config(key));
  bed.sink.calls.clear();
  // Set to false by hand, so that finding it true afterwards proves the failure routine ran.
  bed.state.link_up = false;

  bed.receiver->Mouse().InjectFault(sim::Fault::kNoAnswer, sim::VirtualMouse::kAlways);
  EXPECT_FALSE(WriteReportRate(bed.session));
  EXPECT_TRUE(bed.sink.Has("ClosePopups"));
  EXPECT_TRUE(bed.sink.Has("SetConnection(receiver)"));
  EXPECT_TRUE(bed.state.link_up);
  EXPECT_EQ(bed.sink.last_list.items[0].state, 1);
  std::vector<std::string> after;
  for (const std::string& key : keys) after.push_back(bed.Config(key));
  EXPECT_EQ(after, before);

  // On cable the routine does nothing.
  SessionBed cable(SessionBed::kCable);
  RunConnectAtStart(cable.session);
  cable.sink.calls.clear();
  cable.cable->Mouse().InjectFault(sim::Fault::kNoAnswer, sim::VirtualMouse::kAlways);
  EXPECT_FALSE(WriteReportRate(cable.session));
  EXPECT_FALSE(cable.sink.Has("ClosePopups"));
}

// Each write the mouse refuses leaves its own line in the log, the text support staff search for.
TEST(WriteTest, RefusedWriteLogsItsLine) {
  struct FailureCase {
    const char* name;
    uint8_t refused;  // the command the mouse answers with a non-zero status
    std::function<bool(DeviceSession&)> write;
    const char* line;
  };
  const FailureCase cases[] = {
      {.name = "buttons", .refused = 0x09, .write = WriteButtons, .line = "[Info] 0x09: 设置按键功能失败"},
      {.name = "macro", .refused = 0x08, .write = WriteButtons, .line = "[Info] 0x08: 设置按键宏数据失败!"},
      {.name = "lighting", .refused = 0x05, .write = WriteLighting, .line = "[Info] 0x05: 设置灯光模式失败"},
      {.name = "report rate",
       .refused = 0x02,
       .write = WriteReportRate,
       .line = "[Info] 0x02: 设置回报率失败"},
      {.name = "DPI stages",
       .refused = 0x03,
       .write = WriteDpiStages,
       .line = "[Info] 0x03: SetDpiStages was not acknowledged"},
      {.name = "DPI colours",
       .refused = 0x04,
       .write = WriteDpiColours,
       .line = "[Info] 0x04: 设置鼠标DPI颜色数据失败"},
      {.name = "lift-off and sensor",
       .refused = 0x06,
       .write = WriteLiftOffAndSensor,
       .line = "[Info] 0x02: 设置高级参数失败"},
      {.name = "power saving",
       .refused = 0x07,
       .write = WritePowerSaving,
       .line = "[Info] 0x07: 设置睡眠时间、移动关闭灯效使能"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBed bed(SessionBed::kCable);
    RunConnectAtStart(bed.session);
    // A pending three-event macro (one SetMacro packet) and lighting mode 3, which has a record.
    ASSERT_TRUE(AddPendingMacro(bed, 3));
    bed.state.light_mode = 3;
    // Installed after the connect, so the connect itself runs undisturbed.
    bed.cable->Mouse().SetHandler(c.refused, [](sim::MouseState&, std::span<const uint8_t>) {
      sim::CommandAnswer answer;
      answer.status = 1;
      return answer;
    });

    // Opened after the connect, so its lines are not collected. Declared after the bed, it closes
    // the file before the bed removes the folder.
    const LogCapture log(bed.dir.path() / "log.txt");
    c.write(bed.session);
    std::vector<std::string> failures;
    // rfind with position 0 matches only at the start of the line; other log output is ignored,
    // while a second failure line would break the comparison.
    for (const std::string& line : log.Lines())
      if (line.rfind("[Info] 0x", 0) == 0) failures.push_back(line);
    EXPECT_THAT(failures, ElementsAre(c.line));
  }
}

// A settings read that finds the wireless mouse unreachable says so, and so does the task that wanted it.
TEST(SettingsReadTest, UnreachableMouseLeavesTheLinesOfTheTaskThatFailed) {
  struct ReadCase {
    const char* name;
    bool linked;
    bool found_before;  // the removal and reload tasks come after a start has found the device
    std::function<void(DeviceSession&)> task;
    std::vector<std::string> lines;
  };
  // The settings read logs its line first and the task that called it adds the second. Connect and
  // arrival name the mode, 1 for the receiver; removal and reload do not.
  const ReadCase cases[] = {
      {.name = "connect at start, linked",
       .linked = true,
       .found_before = false,
       .task = RunConnectAtStart,
       .lines = {}},
      {.name = "connect at start",
       .linked = false,
       .found_before = false,
       .task = RunConnectAtStart,
       .lines = {"[Info] 无线设备未连接", "[Info] 获取鼠标数据异常, 当前模式: 1"}},
      {.name = "device arrived",
       .linked = false,
       .found_before = false,
       .task = RunDeviceArrived,
       .lines = {"[Info] 无线设备未连接", "[Info] 获取鼠标数据异常, 当前模式: 1"}},
      {.name = "device removed",
       .linked = false,
       .found_before = true,
       .task = RunDeviceRemoved,
       .lines = {"[Info] 无线设备未连接", "[Info] 获取鼠标数据异常"}},
      {.name = "reload settings",
       .linked = false,
       .found_before = true,
       .task = RunReloadSettings,
       .lines = {"[Info] 无线设备未连接", "[Info] 获取鼠标数据异常"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto mouse = std::make_shared<sim::VirtualMouse>();
    sim::MouseState state = mouse->State();
    state.link = c.linked ? 1 : 0;
    mouse->SetState(state);
    SessionBed bed(0);
    bed.receiver = std::make_shared<sim::Receiver>(mouse);
    bed.api->Plug(bed.receiver);
    if (c.found_before) {
      // Finds the device but reads no settings, so the task under test is the first to meet the
      // missing link.
      RebuildDeviceList(bed.session);
      UpdateDeviceList(bed.session);
    }

    const LogCapture log(bed.dir.path() / "log.txt");
    c.task(bed.session);
    std::vector<std::string> lines;
    // Keeps only lines with one of the two phrases; whatever else the task logs does not matter
    // here.
    for (const std::string& line : log.Lines())
      if (line.find("鼠标数据异常") != std::string::npos || line.find("无线设备") != std::string::npos)
        lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(FactoryResetTest, RestoresEveryProfileAndEndsInLightingMode4) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  // One changed value in profile 2 and one in profile 1, to show that the reset reaches beyond the
  // current profile.
  bed.SetConfig("liftoff_height", 9, 2);
  bed.SetConfig("dpi_group0_value", 5000, 1);
  KeyAssignment assignment;
  assignment.profile = 1;
  assignment.key_code = 1;
  assignment.macro_type = 9;
  assignment.macro_value = 1;
  bed.store.SetKeyAssignment(assignment);
  // The device insists on mode 1 after the reset: the program still ends in mode 4.
  bed.cable->Mouse().SetHandler(0x15, [](sim::MouseState&, std::span<const uint8_t>) {
    sim::CommandAnswer answer;
    answer.data = {1, 0x42};
    return answer;
  });
  bed.cable->Mouse().ClearReceivedReports();
  bed.pauses.clear();

  RunFactoryReset(bed.session);
  const auto codes = CommandsOf(bed.cable->Mouse());
  // The reset, the lighting write, a lighting read and the lighting write again. The handler above
  // answers the read with mode 1, and the second write puts the mouse back into mode 4.
  EXPECT_THAT(codes, ElementsAre(0x0F, 0x0E, 0x15, 0x0E));
  const auto reset = SessionBed::Sent(bed.cable->Mouse(), 0x0F);
  EXPECT_EQ(reset[0][4], 1);
  EXPECT_EQ(reset[0][5], 0xFF);
  for (const auto& lighting : SessionBed::Sent(bed.cable->Mouse(), 0x0E)) {
    // This command carries the mode at offset 4 and brightness with speed at offset 5: 0x42 is
    // brightness 4, speed 2.
    EXPECT_EQ(lighting[4], 0x04);
    EXPECT_EQ(lighting[5], 0x42);
  }
  // The bed records the pauses instead of sleeping, so their length and order can be checked at no
  // cost in time.
  EXPECT_THAT(bed.pauses, ElementsAre(100, 100, 50));
  EXPECT_EQ(bed.state.light_mode.load(), 4);
  EXPECT_EQ(bed.store.GetActiveLightMode(1), 4);
  EXPECT_EQ(bed.state.current_profile, 1);
  // The defaults come from the bed's device file, where lod is 2 and the first DPI stage 800.
  EXPECT_EQ(bed.Config("liftoff_height", 2), "2");
  EXPECT_EQ(bed.Config("dpi_group0_value", 1), "800");
  KeyAssignmentList left;
  EXPECT_EQ(bed.store.ListKeyAssignments(1, left), 0);
  EXPECT_EQ(bed.store.CountLights(1), 5);  // light_1 .. light_5 enabled
  EXPECT_TRUE(bed.sink.Has("RefreshLighting"));
}

TEST(FactoryResetTest, MakesTheFirstProfileCurrentInTheStoreAsOnTheMouse) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  // The store and the session state are separate, so both are moved to profile 2 and both have to
  // come back to 1.
  bed.store.SetActiveProfile(2);
  bed.state.current_profile = 2;
  bed.sink.calls.clear();
  RunFactoryReset(bed.session);
  EXPECT_EQ(bed.state.current_profile, 1);
  EXPECT_EQ(bed.store.GetActiveProfile(), 1) << "the next start would open on profile 2";
  EXPECT_TRUE(bed.sink.Has("RefreshProfiles")) << "the profile title still names profile 2";
}

TEST(ReadLightingTest, ResetLightingEndsWithTheDefaultBrightnessAndSpeedOnMouseAndStore) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  // What the lighting page's reset does before it queues the read.
  bed.store.DeleteLights(1);
  EnsureLightRecords(bed.store, bed.state, 1);
  RunReadLighting(bed.session);
  // Checks the mouse and the store separately, since the read could leave the right values on one
  // side only.
  const sim::MouseState mouse = bed.cable->Mouse().State();
  EXPECT_EQ(mouse.settings.light_mode, 1);
  EXPECT_EQ(mouse.settings.lights[1].brightness, 4);
  EXPECT_EQ(mouse.settings.lights[1].speed, 2);
  LightEffect effect;
  ASSERT_TRUE(bed.store.GetLight(1, 1, effect));
  EXPECT_EQ(effect.brightness, 4);
  EXPECT_EQ(effect.speed, 2);
}

TEST(FactoryResetTest, ModelWithoutLightsSendsNoLightingCommands) {
  SessionBed bed(SessionBed::kCable, /*lights=*/false);
  RunConnectAtStart(bed.session);
  ASSERT_FALSE(bed.state.lighting_supported);
  bed.cable->Mouse().ClearReceivedReports();
  RunFactoryReset(bed.session);
  // Only the reset itself is left of the four commands a model with lights gets.
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x0F));
}

TEST(ResetDpiStagesTest, RestoresTheDefaultStagesAndSendsStagesAndColours) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  bed.SetConfig("dpi_group0_value", 5000);
  // Changed as a counterpart: the DPI reset has to leave it at 9, where a factory reset would
  // bring back 2.
  bed.SetConfig("liftoff_height", 9);
  bed.cable->Mouse().ClearReceivedReports();
  RunResetDpiStages(bed.session);
  EXPECT_EQ(bed.Config("dpi_group0_value"), "800");
  EXPECT_EQ(bed.Config("liftoff_height"), "9");  // performance values are not part of it
  // Both groups are sent, stages before colours, so the mouse matches the restored store.
  EXPECT_THAT(CommandsOf(bed.cable->Mouse()), ElementsAre(0x03, 0x04));
}

}  // namespace
