// Discovery and the device load: which interfaces are listed and identified, what the device list and
// status show, the first start on a model, and the hotplug and device-list decisions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "base/text.h"
#include "protocol/command_set_reports.h"
#include "session/device_discovery.h"
#include "session/device_session_tasks.h"
#include "session/device_settings_io.h"
#include "session/session_bed.h"
#include "test_support/case_name.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct StartCase {
  const char* name;
  int plug;
  size_t entries;
  size_t cable_identity_reads;
  size_t wireless_identity_reads;
  Connection connection;
  int item_mode;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, ListsIdentifiesAndSendsToTheRightDevice) {
  const StartCase& c = GetParam();
  SessionBed bed(c.plug);
  RunConnectAtStart(bed.session);

  const std::vector<HidDeviceEntry> entries = bed.manager->GetEntries();
  ASSERT_EQ(entries.size(), c.entries);
  if (bed.cable) {
    EXPECT_EQ(SessionBed::Sent(bed.cable->Mouse(), sim::kCommandGetDeviceInfo).size(),
              c.cable_identity_reads);
  }
  if (bed.receiver) {
    EXPECT_EQ(SessionBed::Sent(bed.receiver->Mouse(), sim::kCommandGetDeviceInfo).size(),
              c.wireless_identity_reads);
  }
  EXPECT_TRUE(bed.state.device_connected);
  EXPECT_TRUE(bed.state.connection_mode_known);
  EXPECT_EQ(bed.state.selected_device_type, 1);
  EXPECT_EQ(bed.saved_type, 1);  // the remembered 101 is absent: the connected mouse is chosen
  EXPECT_TRUE(bed.sink.Has(std::string("SetConnection(") + ConnectionName(c.connection) + ")"));
  EXPECT_TRUE(bed.sink.Has("ShowHomeView(Device)"));
  ASSERT_EQ(bed.sink.last_list.items.size(), 1u);
  EXPECT_EQ(bed.sink.last_list.items[0].state, 1);
  EXPECT_EQ(bed.sink.last_list.items[0].mode, c.item_mode);
  EXPECT_EQ(bed.sink.last_list.selected_type, 1);
  EXPECT_EQ(bed.firmware_checks, 1);

  // Traffic goes to the cable whenever it is there.
  sim::VirtualMouse& target = bed.cable ? bed.cable->Mouse() : bed.receiver->Mouse();
  ASSERT_TRUE(WriteReportRate(bed.session));
  EXPECT_EQ(SessionBed::Sent(target, 0x02).size(), 1u);
  if (bed.cable && bed.receiver) {
    EXPECT_TRUE(SessionBed::Sent(bed.receiver->Mouse(), 0x02).empty());
  }
}

const StartCase kStartCases[] = {
    {.name = "Cable",
     .plug = SessionBed::kCable,
     .entries = 1,
     .cable_identity_reads = 2,
     .wireless_identity_reads = 0,
     .connection = Connection::kCable,
     .item_mode = 0},
    {.name = "Receiver",
     .plug = SessionBed::kReceiver,
     .entries = 1,
     .cable_identity_reads = 0,
     .wireless_identity_reads = 2,
     .connection = Connection::kReceiver,
     .item_mode = 1},
    // Only the cable entry is asked who it is (once by each of the two enumerations of a start).
    {.name = "Both",
     .plug = SessionBed::kBoth,
     .entries = 2,
     .cable_identity_reads = 2,
     .wireless_identity_reads = 0,
     .connection = Connection::kCable,
     .item_mode = 0},
};

INSTANTIATE_TEST_SUITE_P(Plugs, StartTest, ::testing::ValuesIn(kStartCases), CaseName());

TEST(DiscoveryTest, LogsEveryStepAndSkipsTheReceiverBesideACable) {
  SessionBed bed(SessionBed::kBoth);
  const std::filesystem::path log_file = bed.dir.path() / "log.txt";
  ASSERT_TRUE(LogOpenFile(log_file));
  RebuildDeviceList(bed.session);
  LogClose();
  std::stringstream text;
  text << std::ifstream(log_file).rdbuf();
  const std::string log = text.str();
  const char* lines[] = {
      "========== EnumerateDevice Start ==========",
      "Step 1: Quick scan - collecting basic device info",
      "  Found [0]: VID=0x1209, PID=0x0001, Mode=USB",
      "  Found [1]: VID=0x1209, PID=0x0002, Mode=2.4G",
      "Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)",
      "  [0] USB device - reading details...",
      "  [0] DeviceId: M001, DeviceType: 1",
      "  [0] Final: VID=0x1209, PID=0x0001, Type=1, Mode=0",
      "  [1] 2.4G device - SKIP (USB exists)",
      "  [1] Final: VID=0x1209, PID=0x0002, Type=0, Mode=1",
      "========== EnumerateDevice Complete! Total=2, HasUSB=YES ==========",
  };
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found;
  }
}

TEST(DiscoveryTest, FailedIdentityIsRetriedOnceAfterAPause) {
  SessionBed bed(SessionBed::kCable);
  bed.cable->Mouse().InjectFault(sim::Fault::kNoAnswer, 1);
  RebuildDeviceList(bed.session);
  ASSERT_EQ(bed.manager->GetEntries().size(), 1u);
  EXPECT_EQ(bed.manager->GetEntries()[0].device_type, 1);
  EXPECT_THAT(bed.pauses, ElementsAre(500));

  // Two failures: listed, unidentified, and not shown in the device list.
  bed.cable->Mouse().InjectFault(sim::Fault::kNoAnswer, 2);
  UpdateDeviceList(bed.session);
  ASSERT_EQ(bed.manager->GetEntries().size(), 1u);
  EXPECT_EQ(bed.manager->GetEntries()[0].device_type, 0);
  EXPECT_TRUE(bed.manager->GetEntries()[0].device_id.empty());
  EXPECT_EQ(bed.sink.last_list.GetOnlineDevCount(), 0);
  EXPECT_FALSE(bed.state.connection_mode_known);
  EXPECT_TRUE(bed.sink.Has("ShowHomeView(NoDevice)"));
}

TEST(DiscoveryTest, ReceiverWithoutItsMouseStaysUnidentifiedAndNothingIsRead) {
  SessionBed bed(SessionBed::kReceiver);
  bed.receiver->SetMouseInReach(false);
  bed.receiver->CommandInterface()->ClearInput();
  RunConnectAtStart(bed.session);
  ASSERT_EQ(bed.manager->GetEntries().size(), 1u);
  EXPECT_EQ(bed.manager->GetEntries()[0].device_type, 0);
  EXPECT_TRUE(bed.state.device_connected);  // the poll must run to hear the mouse come
  EXPECT_EQ(bed.manager->GetConnection(), Connection::kNone);
  EXPECT_TRUE(bed.sink.Has("SetConnection(none)"));
  EXPECT_FALSE(bed.sink.Has("RefreshProfiles"));
}

TEST(DiscoveryTest, NothingPluggedClearsTheConnectedFlag) {
  SessionBed bed(0);
  bed.state.device_connected = true;
  RunConnectAtStart(bed.session);
  EXPECT_FALSE(bed.state.device_connected);
  EXPECT_TRUE(bed.sink.Has("ShowDeviceList(0)"));
  EXPECT_TRUE(bed.sink.Has("ClosePopups"));
}

// A mouse whose node may not be opened is not "no device": the home view is told why, and the message
// goes once the device opens (after the rule is installed and the mouse plugged in again).
TEST(DiscoveryTest, PluggedInButRefusedShowsTheAccessMessageUntilItOpens) {
  SessionBed bed(SessionBed::kCable);
  bed.api->SetOpenRefused(true);
  RunConnectAtStart(bed.session);
  EXPECT_FALSE(bed.state.device_connected);
  EXPECT_EQ(bed.state.refused_interfaces, 1);  // the command interface; the pointer one is not used
  EXPECT_TRUE(bed.sink.Has("ShowAccessRefused(1)"));
  EXPECT_FALSE(bed.sink.Has("ShowAccessRefused(0)"));

  bed.sink.calls.clear();
  bed.api->SetOpenRefused(false);
  RunDeviceArrived(bed.session);
  EXPECT_TRUE(bed.state.device_connected);
  EXPECT_EQ(bed.state.refused_interfaces, 0);
  EXPECT_TRUE(bed.sink.Has("ShowAccessRefused(0)"));
  EXPECT_FALSE(bed.sink.Has("ShowAccessRefused(1)"));

  SessionBed nothing(0);
  RunConnectAtStart(nothing.session);
  EXPECT_TRUE(nothing.sink.Has("ShowAccessRefused(0)"));
}

TEST(DiscoveryTest, FirstStartCreatesFourProfilesWithTheModelDefaults) {
  SessionBed bed(SessionBed::kCable);
  RunConnectAtStart(bed.session);
  ProfileList profiles;
  ASSERT_EQ(bed.store.ListProfiles(profiles), 4);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(WideToUtf8(profiles[n - 1]->name), "Profile " + std::to_string(n));
  }
  // Profiles 2..4 keep the model defaults; profile 1 then took the mouse's own settings.
  for (int n = 2; n <= 4; ++n) {
    EXPECT_EQ(bed.Config("liftoff_height", n), "2") << n;
    EXPECT_EQ(bed.Config("sleep_light", n), "60") << n;
  }
  EXPECT_EQ(bed.store.GetActiveProfile(), 1);
  EXPECT_EQ(bed.state.current_profile, 1);
  EXPECT_EQ(bed.Config("dpi_count", 2), "5");
  EXPECT_EQ(bed.Config("dpi_group0_value", 2), "800");
  EXPECT_EQ(bed.Config("dpi_group0_rgb", 2), "255");

  // A second start finds them and adds none.
  RunConnectAtStart(bed.session);
  EXPECT_EQ(bed.store.ListProfiles(profiles), 4);
}

// The model's database opens on a helper thread while the mouse is read. The pages are refreshed once,
// after the mouse's settings are in the new database; a reader on another thread (a page) meanwhile
// finds the store closed or with all four profiles, never some of them.
TEST(ConnectTest, NewDataFolderGetsTheMouseSettingsWhileAnotherThreadReadsTheStore) {
  SessionBed bed(SessionBed::kCable);
  std::vector<std::string> shown;  // the stage count as each lighting refresh finds it
  bed.sink.on_refresh_lighting = [&] { shown.push_back(bed.Config("dpi_count")); };
  std::atomic<bool> connected{false};
  std::set<int> profile_counts;
  std::thread reader([&] {
    while (!connected) {
      ProfileList profiles;
      profile_counts.insert(bed.store.ListProfiles(profiles));
      std::this_thread::yield();
    }
  });
  RunConnectAtStart(bed.session);
  connected = true;
  reader.join();

  EXPECT_THAT(shown, ElementsAre("6"));  // the mouse's six stages, not the model's five
  EXPECT_THAT(profile_counts, ::testing::IsSubsetOf({0, 4}));
  EXPECT_TRUE(std::filesystem::exists(bed.dir.path() / "db" / "glide_data1.db"));
  EXPECT_EQ(bed.Config("dpi_group2_value"), "2350");  // the mouse's code 47, not the model's 3200
  EXPECT_EQ(bed.Config("dpi_count", 2), "5");
  EXPECT_EQ(bed.store.CountLights(1), 5);     // one record per zone of the model
  EXPECT_EQ(bed.state.report_rate_level, 7);  // the mouse's capability, not the model's default
  EXPECT_EQ(bed.firmware_checks, 1);
}

// A database that cannot be opened, or one that is damaged, changes nothing of the device side: the
// mouse is read, the pages refreshed, the failure logged.
TEST(ConnectTest, DatabaseThatFailsToOpenIsLoggedAndTheConnectGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& db)> spoil;
    bool opens;
  };
  const Case cases[] = {
      {"db folder is a file", [](const std::filesystem::path& db) { std::ofstream(db) << "not a folder"; },
       false},
      {"database is not SQLite",
       [](const std::filesystem::path& db) {
         std::filesystem::create_directories(db);
         std::ofstream(db / "glide_data1.db") << std::string(8192, 'x');
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionBed bed(SessionBed::kCable);
    const std::filesystem::path db = bed.dir.path() / "db";
    c.spoil(db);
    std::vector<std::string> lines;
    {
      LogCapture log(bed.dir.path() / "log.txt");
      RunConnectAtStart(bed.session);
      lines = log.Lines();
    }
    EXPECT_EQ(bed.store.IsOpened(), c.opens);
    EXPECT_EQ(SessionBed::Sent(bed.cable->Mouse(), 0x17).size(), 1u);  // the last group was asked
    EXPECT_EQ(bed.sink.Count("RefreshDpi"), 1);
    const bool failure_logged =
        std::find(lines.begin(), lines.end(), "[Warn] settings database of model \"glide\" did not open") !=
        lines.end();
    EXPECT_EQ(failure_logged, !c.opens);
    if (c.opens) {
      EXPECT_EQ(bed.Config("dpi_count"), "6");
      bool set_aside = false;
      for (const auto& entry : std::filesystem::directory_iterator(db))
        set_aside = set_aside || entry.path().filename().string().starts_with("glide_data1.db.corrupt-");
      EXPECT_TRUE(set_aside);
    } else {
      EXPECT_EQ(bed.state.current_profile, 1);
    }
  }
}

// A device plugged in again keeps the loaded model and its open database, but one that did not open is
// tried again.
TEST(ConnectTest, PluggingInAgainRetriesADatabaseThatDidNotOpen) {
  SessionBed bed(SessionBed::kCable);
  const std::filesystem::path db = bed.dir.path() / "db";
  std::ofstream(db) << "not a folder";
  RunConnectAtStart(bed.session);
  ASSERT_FALSE(bed.store.IsOpened());

  std::filesystem::remove(db);
  RunDeviceArrived(bed.session);
  EXPECT_TRUE(bed.store.IsOpened());
  ProfileList profiles;
  EXPECT_EQ(bed.store.ListProfiles(profiles), 4);
  bed.SetConfig("dpi_count", 3);
  RunDeviceArrived(bed.session);
  EXPECT_TRUE(bed.store.IsOpened());
  EXPECT_EQ(bed.Config("dpi_count"), "3");
}

// The cable pulled while the database opens: the reads fail at once, the open is waited for, the pages
// show what was stored, and the removal that follows finds no device.
TEST(ConnectTest, MouseUnpluggedWhileTheDatabaseOpens) {
  SessionBed bed(SessionBed::kCable);
  bed.sink.on_apply_device_file = [&] { bed.api->Unplug(bed.cable); };
  RunConnectAtStart(bed.session);
  ProfileList profiles;
  EXPECT_EQ(bed.store.ListProfiles(profiles), 4);
  EXPECT_EQ(bed.Config("dpi_count"), "5");  // nothing read: the model's default
  EXPECT_EQ(bed.sink.Count("RefreshDpi"), 1);

  RunDeviceRemoved(bed.session);
  EXPECT_FALSE(bed.state.device_connected);
  EXPECT_TRUE(bed.sink.Has("ShowHomeView(NoDevice)"));
}

TEST(DiscoveryTest, DeviceTypeLookup) {
  const std::vector<HidModelId> ids = {
      {0x1209, 0x0001, "", 7, 0, "M001"},
      {0x1209, 0x0001, "", 8, 0, "M002"},
      {0x1209, 0x0002, "", 9, 1, "M0"},  // short: any device behind these ids
      {0x1209, 0x0002, "", 10, 1, "M003"},
  };
  struct Case {
    uint16_t product_id;
    const char* device_id;
    int type;
  } cases[] = {
      {0x0001, "M001", 7}, {0x0001, "M002", 8},   {0x0001, "m001", 0},  // case-sensitive
      {0x0001, "X999", 0}, {0x0002, "M003", 101},                       // the short id comes first
      {0x0003, "M001", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupDeviceType(ids, 0x1209, c.product_id, c.device_id), c.type) << c.device_id;
  }
}

TEST(DiscoveryTest, ClassifyDeviceChangeTable) {
  std::vector<DeviceModel> modes(2);
  modes[0].vendor_id = modes[1].vendor_id = 0x1209;
  modes[0].product_id = 0x0001;
  modes[1].product_id = 0x0002;
  const UsbCollection vendor{0xFF01, 0x0010}, receiver{0x0001, 0x0000}, pointer{0x0001, 0x0002};
  auto change = [](uint16_t product_id, int interface_number, std::vector<UsbCollection> collections = {}) {
    return UsbDeviceChange{"/dev/hidraw5", 0x1209, product_id, interface_number, std::move(collections)};
  };
  using A = DeviceChangeAction;
  constexpr UsbEvent kIn = UsbEvent::Arrival, kOut = UsbEvent::RemovalComplete;
  struct Case {
    const char* name;
    UsbEvent event;
    UsbDeviceChange change;
    bool connected;
    A expected;
  } cases[] = {
      {"cable command interface arrives", kIn, change(1, 2, {vendor}), false, A::kArrival},
      {"receiver command interface arrives", kIn, change(2, 2, {receiver}), false, A::kArrival},
      {"arrival counts while connected too", kIn, change(1, 2, {vendor}), true, A::kArrival},
      {"pointer collection of a supported device", kIn, change(1, 0, {pointer}), false, A::kNone},
      {"command collection second of several", kIn, change(1, 1, {pointer, vendor}), false, A::kArrival},
      {"vendor page with the wrong usage", kIn, change(1, 2, {{0xFF01, 0x0000}}), false, A::kNone},
      {"generic page with the vendor usage", kIn, change(1, 2, {{0x0001, 0x0010}}), false, A::kNone},
      {"usage unknown", kIn, change(1, 2), false, A::kNone},
      {"arrival of an unsupported product", kIn, change(3, 2, {vendor}), false, A::kNone},
      {"interface 2 removed while connected", kOut, change(1, 2), true, A::kRemoval},
      {"receiver interface 2 removed while connected", kOut, change(2, 2), true, A::kRemoval},
      {"removal while no device was connected", kOut, change(1, 2), false, A::kNone},
      {"another interface removed", kOut, change(1, 0), true, A::kNone},
      {"removal with unknown interface", kOut, change(1, -1), true, A::kNone},
      {"removal of an unsupported product", kOut, change(3, 2), true, A::kNone},
      {"other device events", UsbEvent::Other, change(1, 2, {vendor}), true, A::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyDeviceChange(c.event, c.change, modes, c.connected), c.expected) << c.name;
  }
  EXPECT_EQ(ClassifyDeviceChange(kIn, change(1, 2, {vendor}), {}, false), A::kNone) << "empty catalogue";
}

TEST(DiscoveryTest, HotplugQueuesOnlyForCommandInterfacesAndInterfaceTwo) {
  SessionBed bed(SessionBed::kCable);
  const device::HidInterfaceInfo pointer = bed.cable->PointerInterface()->Info();
  const device::HidInterfaceInfo command = bed.cable->CommandInterface()->Info();
  auto change = [](const device::HidInterfaceInfo& info) {
    return UsbDeviceChange{info.path, info.vendor_id, info.product_id, info.interface_number, {}};
  };

  UpdateUSBDevice(bed.session, UsbEvent::Arrival, nullptr);
  UsbDeviceChange pointer_arrived = change(pointer);
  UpdateUSBDevice(bed.session, UsbEvent::Arrival, &pointer_arrived);
  EXPECT_TRUE(bed.queued.empty());
  UsbDeviceChange arrived = change(command);
  UpdateUSBDevice(bed.session, UsbEvent::Arrival, &arrived);
  EXPECT_THAT(bed.queued, ElementsAre(2));

  bed.queued.clear();
  UsbDeviceChange removed = change(command);
  UpdateUSBDevice(bed.session, UsbEvent::RemovalComplete, &removed);  // nothing was connected
  EXPECT_TRUE(bed.queued.empty());
  bed.state.device_connected = true;
  UsbDeviceChange other = change(pointer);
  UpdateUSBDevice(bed.session, UsbEvent::RemovalComplete, &other);
  EXPECT_TRUE(bed.queued.empty());
  UpdateUSBDevice(bed.session, UsbEvent::RemovalComplete, &removed);
  EXPECT_THAT(bed.queued, ElementsAre(3));
}

TEST(DiscoveryTest, ChoosingADevice) {
  SessionBed both(SessionBed::kBoth);
  RunConnectAtStart(both.session);
  OnDeviceChosen(both.session, 1);  // on cable: nothing to reload
  EXPECT_TRUE(both.queued.empty());
  OnDeviceChosen(both.session, 2);  // not connected
  EXPECT_TRUE(both.sink.Has("ShowDeviceNotReady"));

  SessionBed wireless(SessionBed::kReceiver);
  RunConnectAtStart(wireless.session);
  OnDeviceChosen(wireless.session, 1);
  EXPECT_THAT(wireless.queued, ElementsAre(4));
}

}  // namespace

namespace {

TEST(DeviceRemovedTest, UnpluggingTheCableFallsBackToTheReceiverWithoutReadingAgain) {
  SessionBed bed(SessionBed::kBoth);
  RunConnectAtStart(bed.session);
  bed.api->Unplug(bed.cable);
  bed.sink.calls.clear();
  bed.pauses.clear();

  RunDeviceRemoved(bed.session);
  EXPECT_THAT(bed.pauses, ::testing::ElementsAre(500));
  EXPECT_EQ(bed.manager->GetConnection(), Connection::kReceiver);
  EXPECT_TRUE(bed.sink.Has("SetConnection(receiver)"));
  EXPECT_TRUE(SessionBed::Sent(bed.receiver->Mouse(), 0x11).empty());  // this type was read already
  EXPECT_TRUE(bed.sink.Has("RefreshPerformance"));

  bed.receiver->Mouse().ClearReceivedReports();
  ASSERT_TRUE(WriteReportRate(bed.session));
  EXPECT_EQ(SessionBed::Sent(bed.receiver->Mouse(), 0x02).size(), 1u);
}

}  // namespace
