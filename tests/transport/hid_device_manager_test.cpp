/*
 * Runs HidDeviceManager against simulated mice, so each test can check both what the manager
 * returns and what travelled over the virtual interface. The fixture plugs a cable mouse and a
 * receiver into one virtual HID API. A test then adds opened interfaces to the manager's list,
 * selects a device type and sends a command or asks a question. Selecting the type is what makes
 * the manager decide anew which interface carries the traffic, so it comes after the list is
 * filled. Later tests cover identification, list building, closing, use from two threads and the
 * process-wide instance.
 */
#include "transport/hid_device_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "transport/command_report.h"

namespace {

using std::chrono::milliseconds;

// Both types are non-zero on purpose: selecting type 0 means no filter, as QueriesOverTheList
// shows.
constexpr int kType = 7;
constexpr int kOtherType = 8;

// GoogleTest builds a new fixture for each test, so list, selection, injected faults and recorded
// traffic never carry over. Inside one test they do, which is why the table-driven tests clear
// them between rows.
class HidDeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_->Plug(cable_);
    api_->Plug(receiver_);
    // A silent device is waited for during 50 tries, so 5 ms a try bounds a failing command at
    // about 250 ms.
    manager_.SetAnswerReadTimeoutMs(5);
    cable_->Mouse().SetLatency({});
    receiver_->Mouse().SetLatency({});
  }

  // Opens the command interface of a device into an entry of the list, as discovery does.
  void Add(const std::shared_ptr<sim::VirtualInterface>& interface, int type, int mode, int state = 1,
           std::string device_id = "M001") {
    HidDeviceEntry entry;
    // The index is the entry's position, taken before it is added: the first entry gets 0, the
    // third gets 2. QueriesOverTheList relies on these numbers.
    const int index = static_cast<int>(manager_.GetEntries().size());
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with one
    // entry fewer.
    ASSERT_TRUE(manager_.OpenEntry(interface->Info(), index, mode, &entry));
    // OpenEntry leaves the type at 0, the id empty and the state reachable, so these three are set
    // after it; set earlier, they could be overwritten.
    entry.device_type = type;
    entry.state = static_cast<LinkState>(state);
    entry.device_id = std::move(device_id);
    manager_.AddEntry(std::move(entry));
    // CloseAll also marks the manager as closed, and a closed manager refuses to send, so each
    // added entry opens it again.
    manager_.SetOpen(true);
  }
  // Mode 0 stands for the cable and mode 1 for the receiver, the same numbers that the connection
  // mode is compared with.
  void AddCable(int type = kType) { Add(cable_->CommandInterface(), type, 0); }
  void AddReceiver(int type = kType, int state = 1) { Add(receiver_->CommandInterface(), type, 1, state); }

  // Product id of the active interface, 0 for none.
  int ActiveProduct() {
    auto ids = manager_.GetActiveIds();
    // The ids and the interface come from separate calls, so this checks on each use that they
    // agree on whether anything is active.
    EXPECT_EQ(ids.has_value(), manager_.GetActiveInterface() != nullptr);
    return ids ? ids->second : 0;
  }

  // Members are built in this order and destroyed in reverse: the API must exist before manager_
  // takes it, and manager_ goes first at the end.
  std::shared_ptr<sim::VirtualHidApi> api_ = std::make_shared<sim::VirtualHidApi>();
  std::shared_ptr<sim::CableMouse> cable_ = std::make_shared<sim::CableMouse>();
  std::shared_ptr<sim::Receiver> receiver_ = std::make_shared<sim::Receiver>();
  HidDeviceManager manager_{api_};
};

// ---- which interface is active ----

TEST_F(HidDeviceManagerTest, ActiveInterfaceAndConnectionMode) {
  struct Case {
    const char* name;
    // State 1 is online. States 0 and 2 both count as offline, so neither may make a receiver
    // active.
    std::vector<std::tuple<char, int, int>> entries;  // ('c'able or 'r'eceiver, type, state)
    int selected;
    int active_product;  // 0: none
    // Decided apart from the active product: a listed but offline receiver still gives 1 with no
    // active interface, and -1 is left for a type with no entry at all.
    int connection_mode;
  };
  const int kCable = sim::kSimCableProductId;
  const int kReceiver = sim::kSimReceiverProductId;
  const Case cases[] = {
      {.name = "cable beats receiver listed first",
       .entries = {{'r', kType, 1}, {'c', kType, 1}},
       .selected = kType,
       .active_product = kCable,
       .connection_mode = 0},
      {.name = "cable beats receiver listed after",
       .entries = {{'c', kType, 1}, {'r', kType, 1}},
       .selected = kType,
       .active_product = kCable,
       .connection_mode = 0},
      {.name = "online receiver alone is active",
       .entries = {{'r', kType, 1}},
       .selected = kType,
       .active_product = kReceiver,
       .connection_mode = 1},
      {.name = "offline receiver: no active interface but mode 1",
       .entries = {{'r', kType, 0}},
       .selected = kType,
       .active_product = 0,
       .connection_mode = 1},
      {.name = "link-report offline receiver (state 2) is not active",
       .entries = {{'r', kType, 2}},
       .selected = kType,
       .active_product = 0,
       .connection_mode = 1},
      {.name = "first receiver offline: later ones are not looked at",
       .entries = {{'r', kType, 0}, {'r', kType, 1}},
       .selected = kType,
       .active_product = 0,
       .connection_mode = 1},
      {.name = "other type only",
       .entries = {{'c', kOtherType, 1}, {'r', kOtherType, 1}},
       .selected = kType,
       .active_product = 0,
       .connection_mode = -1},
      {.name = "cable of another type does not shadow the receiver",
       .entries = {{'c', kOtherType, 1}, {'r', kType, 1}},
       .selected = kType,
       .active_product = kReceiver,
       .connection_mode = 1},
      {.name = "nothing listed",
       .entries = {},
       .selected = kType,
       .active_product = 0,
       .connection_mode = -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the entries and the cached interface of the row before; otherwise its cable would win
    // in the rows that list only a receiver.
    manager_.CloseAll();
    for (auto [kind, type, state] : c.entries) {
      Add(kind == 'c' ? cable_->CommandInterface() : receiver_->CommandInterface(), type, kind == 'c' ? 0 : 1,
          state);
    }
    // The row without entries never calls Add, so the manager is opened here. That way its result
    // comes from the empty list and not from a closed manager.
    manager_.SetOpen(true);
    // Must follow the adding of entries: the call discards the cached choice even though the type
    // is the same in each row.
    manager_.SetSelectedType(c.selected);
    EXPECT_EQ(ActiveProduct(), c.active_product);
    EXPECT_EQ(ModeOf(manager_.GetConnection()), c.connection_mode);
  }
}

TEST_F(HidDeviceManagerTest, OfflineReceiverFailsSendWithoutTraffic) {
  AddReceiver(kType, 0);
  manager_.SetSelectedType(kType);
  CommandReport report = CommandReport::Request(0x12);
  EXPECT_FALSE(manager_.SendCommand(report.data(), report.size()));
  // The refusal has to come before the write, not from a missing answer, so a sleeping mouse costs
  // no waiting time.
  EXPECT_EQ(receiver_->CommandInterface()->WriteCount(), 0);
  EXPECT_EQ(report.bytes[32], 0);  // not even the checksum was written
}

TEST_F(HidDeviceManagerTest, ActiveInterfaceIsCachedUntilTypeChangeOrRebuild) {
  AddReceiver();
  manager_.SetSelectedType(kType);
  ASSERT_EQ(ActiveProduct(), sim::kSimReceiverProductId);

  // A receiver going offline does not move traffic away from the cached interface.
  manager_.UpdateEntries([](HidDeviceEntry& entry) { entry.state = LinkState::kUnreachable; });
  // The cached interface is returned without looking at the entry's state again.
  EXPECT_EQ(ActiveProduct(), sim::kSimReceiverProductId);

  manager_.SetSelectedType(kType);  // the same type again still re-decides
  EXPECT_EQ(ActiveProduct(), 0);

  manager_.UpdateEntries([](HidDeviceEntry& entry) { entry.state = LinkState::kReachable; });
  // No new selection was needed here: finding nothing is not cached, so the next query searches
  // the list again and sees the receiver that came back.
  EXPECT_EQ(ActiveProduct(), sim::kSimReceiverProductId);
  manager_.CloseAll();
  EXPECT_EQ(ActiveProduct(), 0);
  EXPECT_EQ(manager_.GetActiveInterface(), nullptr);
}

// ---- the transaction ----

TEST_F(HidDeviceManagerTest, SendCommandWritesChecksumAndReturnsAnswer) {
  AddCable();
  manager_.SetSelectedType(kType);
  CommandReport report = CommandReport::Request(sim::kCommandGetDeviceInfo);
  // The three bytes add up to 0x101, so byte 32 is expected to hold the low byte, 0x01. The
  // command in byte 1 is not counted in.
  report.bytes[5] = 0x80;
  report.bytes[6] = 0x80;
  report.bytes[7] = 0x01;
  ASSERT_TRUE(manager_.SendCommand(report.data(), report.size()));

  const auto written = cable_->CommandInterface()->Written();
  ASSERT_EQ(written.size(), 1u);
  // On the way out byte 0 is the report id and the command follows in byte 1; in the answer
  // everything sits one place earlier.
  EXPECT_EQ(written[0][1], sim::kCommandGetDeviceInfo);
  EXPECT_EQ(written[0][32], 0x01);
  EXPECT_EQ(cable_->CommandInterface()->ReadCount(), 1);
  // The buffer now holds the answer, without a report id: command, status, packet, length, data.
  EXPECT_EQ(report.bytes[0], sim::kCommandGetDeviceInfo);
  EXPECT_EQ(report.bytes[1], 0);
  EXPECT_EQ(std::string(report.bytes.begin() + 4, report.bytes.begin() + 8), "M001");
}

TEST_F(HidDeviceManagerTest, RequestIsPaddedOrCutToTheOutputReport) {
  struct Case {
    const char* name;
    bool to_cable;  // cable: 65-byte output reports; receiver: 33
    size_t length;
    size_t wire_length;
  };
  const Case cases[] = {
      {"33 bytes padded to 65", true, 33, 65},
      {"65 bytes to 65 unchanged", true, 65, 65},
      {"65 bytes cut to 33, bytes 0-32 kept", false, 65, 33},
      {"33 bytes to 33 unchanged", false, 33, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_.CloseAll();
    if (c.to_cable) {
      AddCable();
    } else {
      AddReceiver();
    }
    manager_.SetSelectedType(kType);
    auto interface = c.to_cable ? cable_->CommandInterface() : receiver_->CommandInterface();
    // All rows use the same two interfaces, so without this Written() would still hold the
    // requests of earlier rows and the count of one would fail.
    interface->ClearObservations();

    CommandReport report = CommandReport::Request(0x02, c.length);
    // Each byte carries its own index, so a shifted or wrongly cut report shows up in the
    // comparison.
    for (size_t i = 2; i < c.length; ++i) report.bytes[i] = static_cast<uint8_t>(i);
    report.bytes[2] = 0;
    // Copied before sending, because the answer is read into the same buffer and overwrites the
    // request.
    std::vector<uint8_t> expected(report.bytes.begin(), report.bytes.begin() + c.length);
    expected[32] = CommandChecksum(expected);
    // Going from 33 to 65 adds 32 zeros; going from 65 to 33 drops the last 32 bytes. The checksum
    // in byte 32 is the last byte that survives the cut, so it has to be set at that place for
    // both lengths.
    expected.resize(c.wire_length, 0);

    // The result is left unchecked because only the bytes written matter in this test.
    manager_.SendCommand(report.data(), report.size());
    const auto written = interface->Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], expected);
  }
}

// Each report that is not the answer uses one of the 50 tries; silence gets the time of all of them but,
// after one read that found nothing, is waited out on the interface: a receiver whose mouse is out of
// reach used to wake the worker once per try.
TEST_F(HidDeviceManagerTest, UnansweredTransactionWaitsOutItsTriesReadingOnlyWhatCame) {
  struct Case {
    const char* name;
    sim::Fault fault;
    // A bad status takes two reads, one for the rejected report and one that finds nothing. With
    // no answer at all the first read already finds nothing.
    int reads;                  // the fault affects one report: after it, silence
    bool buffer_holds_request;  // else the last report read
  };
  const Case cases[] = {
      {"non-zero status is not an answer", sim::Fault::kBadStatus, 2, false},
      {"no answer at all", sim::Fault::kNoAnswer, 1, true},
  };
  AddCable();
  manager_.SetSelectedType(kType);
  auto interface = cable_->CommandInterface();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    interface->ClearObservations();
    cable_->Mouse().InjectFault(c.fault);
    CommandReport report = CommandReport::Request(0x13);
    report.bytes[5] = 9;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager_.SendCommand(report.data(), report.size()));
    EXPECT_EQ(interface->ReadCount(), c.reads);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(50 * 5)) << "the tries' whole time";
    if (c.buffer_holds_request) {
      EXPECT_EQ(report.bytes[0], 0);
      EXPECT_EQ(report.bytes[1], 0x13);
      // Byte 5 is the only payload set, so the checksum equals it: 9.
      EXPECT_EQ(report.bytes[32], 9);  // with its checksum
    } else {
      // Reports are read straight into the caller's buffer, so a rejected one stays there: command
      // 0x13, then the non-zero status 0x01. Callers must go by the return value and not by the
      // contents.
      EXPECT_EQ(report.bytes[0], 0x13);
      EXPECT_EQ(report.bytes[1], 0x01);
    }
  }
}

// A late answer used to be taken by the next transaction, and every later read was one command behind.
TEST_F(HidDeviceManagerTest, LateAnswerToAnEarlierCommandIsNotTheNextOnesAnswer) {
  AddCable();
  manager_.SetSelectedType(kType);
  cable_->Mouse().InjectFault(sim::Fault::kLateAnswer);
  CommandReport first = CommandReport::Request(sim::kCommandGetDeviceInfo);
  EXPECT_FALSE(manager_.SendCommand(first.data(), first.size()));

  // The late answer is waiting ahead of this command's own. It echoes a different command in byte
  // 0, so it is skipped and the reading goes on.
  CommandReport second = CommandReport::Request(0x12);
  EXPECT_TRUE(manager_.SendCommand(second.data(), second.size()));
  EXPECT_EQ(second.bytes[0], 0x12);
  // A third command shows that the stream is back in step and not merely right once.
  CommandReport third = CommandReport::Request(0x13);
  EXPECT_TRUE(manager_.SendCommand(third.data(), third.size()));
  EXPECT_EQ(third.bytes[0], 0x13);
}

TEST_F(HidDeviceManagerTest, OnlyTheEchoedWholeAnswerIsAccepted) {
  struct Case {
    const char* name;
    sim::Fault fault;
    bool accepted;
  };
  const Case cases[] = {
      {"wrong echo: another command's answer", sim::Fault::kWrongEcho, false},
      {"two bytes: the decoders would read the request", sim::Fault::kShortAnswer, false},
      {"random bytes", sim::Fault::kGarbage, false},
      {"a notification first, then the answer", sim::Fault::kNotificationFirst, true},
      {"all 0xFF data behind a right header is an answer", sim::Fault::kAllFF, true},
  };
  AddCable();
  manager_.SetSelectedType(kType);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reports left over from the previous row could otherwise be read as part of this one.
    cable_->CommandInterface()->ClearInput();
    cable_->Mouse().InjectFault(c.fault);
    CommandReport report = CommandReport::Request(0x12);
    EXPECT_EQ(manager_.SendCommand(report.data(), report.size()), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(report.bytes[0], 0x12);
    }
  }
}

TEST_F(HidDeviceManagerTest, NotificationsDuringACommandAreKeptInOrder) {
  AddReceiver();
  manager_.SetSelectedType(kType);
  auto device = manager_.GetActiveInterface();
  // A receiver's link report during identification once made the device "no device".
  receiver_->Mouse().SetInterjectedReport({0xC0, 0, 0, 0});
  receiver_->Mouse().InjectFault(sim::Fault::kNotificationFirst);
  // A copy of the list entry that shares its interface: the identity answer lands in the copy,
  // while a notification met on the way is kept for that interface.
  HidDeviceEntry entry = manager_.GetEntries()[0];
  ASSERT_TRUE(manager_.ReadDeviceInfo(entry));
  EXPECT_EQ(std::string(entry.identity_answer.begin() + 4, entry.identity_answer.begin() + 8), "M001");

  receiver_->Mouse().SetInterjectedReport({0xC2, 0x23});
  receiver_->Mouse().InjectFault(sim::Fault::kNotificationFirst);
  CommandReport report = CommandReport::Request(0x12);
  ASSERT_TRUE(manager_.SendCommand(report.data(), report.size()));

  std::array<uint8_t, 33> buffer{};
  // With a timeout of 0 only what is already there can be returned, so these reports must have
  // been set aside during the two commands above.
  ASSERT_GT(manager_.ReadNotification(device, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 0xC0);
  ASSERT_GT(manager_.ReadNotification(device, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 0xC2);
  EXPECT_EQ(buffer[1], 0x23);
  EXPECT_EQ(manager_.ReadNotification(device, buffer, 0), 0) << "nothing more was kept or sent";

  // A flood fails the command in bounded time and keeps only the newest reports.
  receiver_->Mouse().InjectFault(sim::Fault::kFlood);
  report = CommandReport::Request(0x12);
  EXPECT_FALSE(manager_.SendCommand(report.data(), report.size()));
  // The loop below stops at 100, so an endless supply of reports cannot hang the test. The
  // expected total must stay under that limit to mean anything.
  size_t kept = 0;
  while (manager_.ReadNotification(device, buffer, 0) > 0 && kept < 100) ++kept;
  // Each of the 50 tries takes one report off the wire, and of those only the newest
  // kKeptNotificationsMax are kept. A flood of 60, for example, would leave 10 unread, followed by
  // the answer the command never reached.
  EXPECT_EQ(kept, HidDeviceManager::kKeptNotificationsMax + (sim::kFloodReports - 50) + 1)
      << "the kept ones, then what was left unread on the wire, then the answer";
}

TEST_F(HidDeviceManagerTest, AnswerSlowerThanOneTryIsReadWhenItComes) {
  AddCable();
  manager_.SetSelectedType(kType);
  cable_->Mouse().SetLatency(milliseconds(50));  // ten times the 5 ms of one try
  CommandReport report = CommandReport::Request(0x12);
  EXPECT_TRUE(manager_.SendCommand(report.data(), report.size()));
  // Polling at 5 ms a try would need about ten reads to cover 50 ms; two at most shows that the
  // wait happens between reads.
  EXPECT_LE(cable_->CommandInterface()->ReadCount(), 2) << "one try in vain, then the answer";
  EXPECT_EQ(report.bytes[0], 0x12);
}

// Without the tests' shorter setting each try waits 30 ms: a mouse answers within a few milliseconds, and
// 50 tries give up on a silent one after about 1.5 s.
TEST_F(HidDeviceManagerTest, EachTryWaitsThirtyMillisecondsForTheAnswer) {
  // The fixture's manager_ is already set to 5 ms, so the default can only be seen on a fresh one.
  HidDeviceManager manager(api_);
  HidDeviceEntry entry;
  ASSERT_TRUE(manager.OpenEntry(cable_->CommandInterface()->Info(), 0, 0, &entry));
  entry.device_type = kType;
  entry.device_id = "M001";
  // Added as a copy, so entry still holds the open interface for the identity request further
  // down.
  manager.AddEntry(entry);
  manager.SetOpen(true);
  manager.SetSelectedType(kType);
  // Returns the timeouts of the reads since the last call and clears them, so each comparison
  // covers one transaction. Calling it twice for the same command would give an empty list.
  auto timeouts = [&] {
    std::vector<int> waits;
    for (const auto& read : cable_->CommandInterface()->Reads()) waits.push_back(read.timeout_ms);
    cable_->CommandInterface()->ClearObservations();
    return waits;
  };

  CommandReport report = CommandReport::Request(0x12);
  ASSERT_TRUE(manager.SendCommand(report.data(), report.size()));
  EXPECT_EQ(timeouts(), (std::vector<int>{30}));
  // An answer later than one try: the try in vain, then the read of the answer when it comes.
  cable_->Mouse().SetLatency(milliseconds(45));
  report = CommandReport::Request(0x12);
  ASSERT_TRUE(manager.SendCommand(report.data(), report.size()));
  // At 45 ms the first 30 ms read ends empty. The second starts once the answer has come, and is
  // given the same limit.
  EXPECT_EQ(timeouts(), (std::vector<int>{30, 30}));
  cable_->Mouse().SetLatency({});
  // The identity request waits the same way.
  ASSERT_TRUE(manager.ReadDeviceInfo(entry));
  EXPECT_EQ(timeouts(), (std::vector<int>{30}));
  manager.CloseAll();
}

TEST_F(HidDeviceManagerTest, FailedWriteDoesNotRead) {
  AddCable();
  manager_.SetSelectedType(kType);
  cable_->CommandInterface()->FailNextWrites(1);
  CommandReport report = CommandReport::Request(0x12);
  report.bytes[5] = 4;
  EXPECT_FALSE(manager_.SendCommand(report.data(), report.size()));
  EXPECT_EQ(cable_->CommandInterface()->ReadCount(), 0);
  EXPECT_EQ(report.bytes[1], 0x12);
  // The checksum goes into the caller's buffer before the write, so a failed write leaves the
  // finished request there, unlike the refused sends in the next test.
  EXPECT_EQ(report.bytes[32], 4);
}

TEST_F(HidDeviceManagerTest, RefusedSendsLeaveTheBufferAlone) {
  AddCable();
  manager_.SetSelectedType(kType);
  CommandReport report = CommandReport::Request(0x12);
  report.bytes[5] = 4;
  const auto before = report.bytes;

  manager_.SetOpen(false);
  EXPECT_FALSE(manager_.SendCommand(report.data(), report.size())) << "closed manager";
  // Opened again so that the next two refusals are due to their arguments. The entries and the
  // selected type survived SetOpen(false).
  manager_.SetOpen(true);
  // The checksum lives in byte 32, so 33 bytes is the smallest usable length and 32 is just one
  // short.
  EXPECT_FALSE(manager_.SendCommand(report.data(), 32)) << "shorter than a command report";
  EXPECT_FALSE(manager_.SendCommand(nullptr, 33)) << "no buffer";
  EXPECT_EQ(report.bytes, before);
  EXPECT_EQ(cable_->CommandInterface()->WriteCount(), 0);
}

TEST_F(HidDeviceManagerTest, UnpluggedActiveDeviceFails) {
  AddCable();
  manager_.SetSelectedType(kType);
  api_->Unplug(cable_);
  CommandReport report = CommandReport::Request(0x12);
  EXPECT_FALSE(manager_.SendCommand(report.data(), report.size()));
}

// ---- identity ----

TEST_F(HidDeviceManagerTest, ReadDeviceInfoFillsTheIdentityAnswer) {
  sim::MouseState state;
  state.device_id = "K7X2";
  state.sensor_id = 37;
  state.report_rate_capability = 0x20;
  state.battery_first = 80;
  state.battery_second = 3;
  state.link = 1;
  receiver_->Mouse().SetState(state);

  // This entry is never added to the list and no type is selected: identification works on the
  // entry's own interface, which lets it run before the entry is listed.
  HidDeviceEntry entry;
  ASSERT_TRUE(manager_.OpenEntry(receiver_->CommandInterface()->Info(), 0, 1, &entry));
  // A filler that no expected value matches, so stale bytes would show; byte 33 proves that the
  // whole array is cleared and not just the part read.
  entry.identity_answer.fill(0xEE);
  ASSERT_TRUE(manager_.ReadDeviceInfo(entry));
  EXPECT_EQ(std::string(entry.identity_answer.begin() + 4, entry.identity_answer.begin() + 8), "K7X2");
  EXPECT_EQ(entry.identity_answer[10], 37);
  EXPECT_EQ(entry.identity_answer[11], 0x20);
  EXPECT_EQ(entry.identity_answer[12], 80);
  EXPECT_EQ(entry.identity_answer[13], 3);
  EXPECT_EQ(entry.identity_answer[14], 1);
  EXPECT_EQ(entry.identity_answer[33], 0) << "at most 33 bytes are read; the rest was zeroed";

  const auto written = receiver_->CommandInterface()->Written();
  ASSERT_EQ(written.size(), 1u);
  // A bare request: report id 0, command 0x10 and zeros. Byte 32 is zero too, since the command
  // does not count towards the checksum.
  std::vector<uint8_t> request(33, 0);
  request[1] = 0x10;
  EXPECT_EQ(written[0], request);
}

TEST_F(HidDeviceManagerTest, ReadDeviceInfoFailsWithoutMouseOrDevice) {
  receiver_->SetMouseInReach(false);
  HidDeviceEntry entry;
  ASSERT_TRUE(manager_.OpenEntry(receiver_->CommandInterface()->Info(), 0, 1, &entry));
  EXPECT_FALSE(manager_.ReadDeviceInfo(entry));
  EXPECT_EQ(receiver_->CommandInterface()->ReadCount(), 1) << "after one try the silence is waited out";

  // An entry that never went through OpenEntry has no interface, and this must be reported as a
  // failure and not crash.
  HidDeviceEntry unopened;
  EXPECT_FALSE(manager_.ReadDeviceInfo(unopened));
}

// ---- building the list ----

TEST_F(HidDeviceManagerTest, OpenEntryCopiesTheInterface) {
  const device::HidInterfaceInfo info = cable_->CommandInterface()->Info();
  HidDeviceEntry entry;
  ASSERT_TRUE(manager_.OpenEntry(info, 3, 0, &entry));
  EXPECT_EQ(entry.index, 3);
  EXPECT_EQ(entry.vendor_id, sim::kSimVendorId);
  EXPECT_EQ(entry.product_id, sim::kSimCableProductId);
  EXPECT_EQ(entry.path, info.path);
  EXPECT_EQ(entry.release_number, 0x0105);
  EXPECT_EQ(entry.device_type, 0);
  EXPECT_EQ(entry.state, LinkState::kReachable);
  EXPECT_TRUE(entry.device_id.empty());
  EXPECT_NE(entry.device, nullptr);
}

TEST_F(HidDeviceManagerTest, OpenEntryRefusesWhatItCannotKeep) {
  device::HidInterfaceInfo info = cable_->CommandInterface()->Info();
  HidDeviceEntry entry;
  // A marker value to show that neither refusal writes to the entry.
  entry.index = 42;

  // One character over the limit, the shortest path that must be refused.
  info.path = std::string(kHidPathMax + 1, 'x');
  EXPECT_FALSE(manager_.OpenEntry(info, 0, 0, &entry)) << "path longer than the entry keeps";
  info.path = "sim:no-such-node";
  EXPECT_FALSE(manager_.OpenEntry(info, 0, 0, &entry)) << "path that does not open";
  EXPECT_EQ(api_->OpenCount(), 0);
  EXPECT_EQ(entry.index, 42) << "entry unchanged";
}

TEST_F(HidDeviceManagerTest, QueriesOverTheList) {
  Add(cable_->CommandInterface(), kType, 0, 1, "");  // not identified
  Add(receiver_->CommandInterface(), kOtherType, 1, 1, "R001");
  Add(receiver_->CommandInterface(), kType, 1, 0, "M001");

  // Ready takes an id and a reachable link in the same entry; two entries that each have one half
  // do not add up.
  EXPECT_FALSE(manager_.IsDeviceReady(kType)) << "one has no id, the other is offline";
  EXPECT_TRUE(manager_.IsDeviceReady(kOtherType));
  EXPECT_FALSE(manager_.IsDeviceReady(99));

  EXPECT_EQ(manager_.GetReleaseNumber(0), 0x0105);
  EXPECT_EQ(manager_.GetReleaseNumber(1), 0x0102);
  // The argument is a connection mode, not an index: the list does hold an entry with index 2, yet
  // there is no mode 2, so nothing is returned.
  EXPECT_EQ(manager_.GetReleaseNumber(2), std::nullopt);

  manager_.SetSelectedType(0);
  EXPECT_EQ(manager_.GetEntriesOfSelectedType().size(), 3u) << "type 0 lists everything";
  EXPECT_EQ(manager_.GetReceiverEntriesOfSelectedType().size(), 2u);
  manager_.SetSelectedType(kType);
  const auto of_type = manager_.GetEntriesOfSelectedType();
  ASSERT_EQ(of_type.size(), 2u);
  EXPECT_EQ(of_type[0].index, 0);
  // The filtered list keeps the original indexes, 0 and 2, so they can still be passed to
  // UpdateEntry.
  EXPECT_EQ(of_type[1].index, 2);
  const auto receivers = manager_.GetReceiverEntriesOfSelectedType();
  ASSERT_EQ(receivers.size(), 1u);
  EXPECT_EQ(receivers[0].index, 2);

  // The cable was already reachable, so giving it an id is all that was missing for its type to
  // become ready.
  EXPECT_TRUE(manager_.UpdateEntry(0, [](HidDeviceEntry& entry) { entry.device_id = "M001"; }));
  EXPECT_FALSE(manager_.UpdateEntry(3, [](HidDeviceEntry&) { FAIL() << "no such entry"; }));
  EXPECT_TRUE(manager_.IsDeviceReady(kType));
}

TEST_F(HidDeviceManagerTest, CloseAllClosesEveryInterface) {
  AddCable();
  AddReceiver();
  manager_.SetBootloaderInterface(api_->OpenPath(cable_->PointerInterface()->Info().path));
  // Three handles: cable, receiver and the bootloader interface, which is held outside the list.
  ASSERT_EQ(api_->OpenHandleCount(), 3);
  // Entries share ownership of their interface, so this copy keeps the cable open after the list
  // is emptied. The count goes from 3 to 2 when the receiver closes, then to 1 when the copy is
  // reset.
  HidDeviceEntry kept = manager_.GetEntries()[0];

  manager_.CloseAll();
  EXPECT_FALSE(manager_.IsOpen());
  EXPECT_TRUE(manager_.GetEntries().empty());
  EXPECT_EQ(api_->OpenHandleCount(), 2) << "a copy keeps its interface, the bootloader handle stays";
  kept = {};
  EXPECT_EQ(api_->OpenHandleCount(), 1);
  EXPECT_NE(manager_.GetBootloaderInterface(), nullptr);
}

TEST_F(HidDeviceManagerTest, SupportedIdsAndSelectedTypeAreKept) {
  manager_.SetSupportedIds({{0x1209, 0x0001, "", kType, 0, "M001"}, {0x1209, 0x0002, "", kType, 1, ""}});
  const auto ids = manager_.GetSupportedIds();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[1].mode, 1);
  manager_.SetSelectedType(kOtherType);
  EXPECT_EQ(manager_.GetSelectedType(), kOtherType);
}

// The UI thread asks questions while the worker rebuilds the list and sends commands. Run under the
// sanitizers this catches a handle freed under a transaction or an unguarded list.
TEST_F(HidDeviceManagerTest, QueriesWhileTheListIsRebuilt) {
  std::atomic<bool> done{false};
  // The answers are ignored because any of them can be right in the middle of a rebuild; what
  // counts is that the calls may overlap with the other thread.
  std::thread ui([&] {
    while (!done) {
      manager_.GetConnection();
      manager_.IsDeviceReady(kType);
      manager_.GetReleaseNumber(1);
      manager_.GetEntriesOfSelectedType();
      manager_.GetActiveIds();
    }
  });
  for (int round = 0; round < 40; ++round) {
    manager_.CloseAll();
    AddReceiver();
    AddCable();
    manager_.SetSelectedType(kType);
    CommandReport report = CommandReport::Request(0x12);
    // Must succeed in each round, as only this thread changes the list. EXPECT and not ASSERT:
    // returning early would destroy a thread that was not joined, which ends the program.
    EXPECT_TRUE(manager_.SendCommand(report.data(), report.size()));
  }
  // Has to come before join(), or the loop in the other thread would never end.
  done = true;
  ui.join();
}

TEST(HidDeviceManagerInstance, InstalledApiIsUsedAndCannotBeSwappedLater) {
  auto api = std::make_shared<sim::VirtualHidApi>();
  auto cable = std::make_shared<sim::CableMouse>();
  api->Plug(cable);
  // This must be the first install in the process, before Instance() is called, since a later one
  // is refused as shown below.
  ASSERT_TRUE(HidDeviceManager::InstallProcessHidApi(api));
  HidDeviceManager& manager = HidDeviceManager::Instance();
  EXPECT_EQ(&manager, &HidDeviceManager::Instance());
  // The cable mouse shows up as two interfaces, one for commands and one for the pointer.
  EXPECT_EQ(manager.EnumerateInterfaces().size(), 2u);
  EXPECT_FALSE(HidDeviceManager::InstallProcessHidApi(std::make_shared<sim::VirtualHidApi>()));
  // Compares addresses, so the refused API cannot have replaced the first one unnoticed.
  EXPECT_EQ(&manager.Api(), api.get());
}

}  // namespace
