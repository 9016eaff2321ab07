// The firmware transfer against the virtual bootloader, which checks every report, block number and
// CRC on its own and keeps the image it received.
#include "session/firmware_transfer.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "transport/hid_device_manager.h"

namespace {

// Each test starts with a virtual cable mouse that is plugged in, in update mode and opened
// through its update interface. The hooks record pauses and percentages, so a test can compare the
// exact pacing without waiting for it.
class FirmwareTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_->Plug(cable_);
    // Update mode has to come before the open, because outside it the mouse shows no update
    // interface and the open returns null.
    cable_->SetUpdateMode(true);
    device_ = OpenUpdateInterface(manager_, sim::kSimVendorId, sim::kSimCableProductId);
    ASSERT_NE(device_, nullptr);
    hooks_.pause = [this](int ms) { pauses_.push_back(ms); };
    hooks_.progress = [this](int percent) { progress_.push_back(percent); };
    hooks_.answer_wait_ms = 50;
  }
  sim::Bootloader& Loader() { return cable_->GetBootloader(); }
  // The list keeps growing over all transfers of a test, so a test that runs several must remember
  // the size before each one.
  std::vector<std::vector<uint8_t>> Reports() { return Loader().ReceivedReports(); }

  std::shared_ptr<sim::VirtualHidApi> api_ = std::make_shared<sim::VirtualHidApi>();
  std::shared_ptr<sim::CableMouse> cable_ = std::make_shared<sim::CableMouse>();
  // Must stay below api_: members are initialised in declaration order and this one is built from
  // it.
  HidDeviceManager manager_{api_};
  std::shared_ptr<device::HidDevice> device_;
  FirmwareTransferHooks hooks_;
  std::vector<int> pauses_;
  std::vector<int> progress_;
};

// Because 13 is odd, the bytes run through all 256 values before repeating, so any 16 neighbouring
// blocks differ and a swapped or lost one shows. Byte 0 is 5; byte 48 is 629 mod 256 = 117.
std::vector<uint8_t> Image(size_t n) {
  std::vector<uint8_t> image(n);
  for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
  return image;
}

TEST(Crc16Modbus, CheckValue) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc16Modbus({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0x4B37);
}

TEST_F(FirmwareTransferTest, ImageSizesAroundOneReport) {
  // A block takes 20 bytes in a report (2 number, 16 data, 2 CRC) and a report holds up to three,
  // so byte 2 is 60, 40 or 20. 49 bytes need four blocks: one report of 60 and one of 20.
  struct Case {
    size_t size;
    std::vector<uint8_t> kinds;  // byte 2 of every report, start to end
  };
  const Case cases[] = {
      {48, {0x02, 60, 0x06}},
      {49, {0x02, 60, 20, 0x06}},
      {80, {0x02, 60, 40, 0x06}},
      {16, {0x02, 20, 0x06}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The end report of the row before returned the mouse to normal mode, so each row enters
    // update mode and opens the interface again.
    cable_->SetUpdateMode(true);
    device_ = OpenUpdateInterface(manager_, sim::kSimVendorId, sim::kSimCableProductId);
    const size_t before = Reports().size();
    const std::vector<uint8_t> image = Image(c.size);
    const FirmwareTransferResult result = SendFirmwareImage(device_.get(), image, hooks_);
    EXPECT_TRUE(result.ok) << result.reason;
    std::vector<uint8_t> kinds;
    const auto reports = Reports();
    for (size_t i = before; i < reports.size(); ++i) kinds.push_back(reports[i][2]);
    EXPECT_EQ(kinds, c.kinds);
    const sim::TransferStatus status = Loader().Status();
    EXPECT_EQ(status.state, sim::TransferState::kComplete) << status.error;
    std::vector<uint8_t> padded = image;
    // Rounds up to whole blocks: 49 becomes 64 with 15 filler bytes, while 48 stays 48.
    padded.resize((image.size() + 15) / 16 * 16, 0xFF);
    EXPECT_EQ(Loader().FirmwareImage(), padded);
  }
}

TEST_F(FirmwareTransferTest, CrcCoversBlockNumberAndFiller) {
  ASSERT_TRUE(SendFirmwareImage(device_.get(), Image(49), hooks_).ok);
  // Index 0 is the start report and index 1 the full one carrying image bytes 0 to 47.
  const std::vector<uint8_t> last = Reports()[2];  // the short report: one block holding one byte
  ASSERT_EQ(last[2], 20);
  const std::span<const uint8_t> block(last.data() + 4, 20);
  EXPECT_EQ(block[0], 3);  // block number 48 / 16
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], Image(49)[48]);
  for (size_t i = 3; i < 18; ++i) EXPECT_EQ(block[i], 0xFF) << i;
  // The bootloader's own CRC, computed independently of the product's.
  const uint16_t crc = sim::Crc16Modbus(block.first(18));
  EXPECT_EQ(block[18], crc & 0xFF);
  EXPECT_EQ(block[19], crc >> 8);
  // One block ends at 4 + 20 = 24; the rest of the report is filler outside the CRC.
  for (size_t i = 24; i < 64; ++i) EXPECT_EQ(last[i], 0xFF) << i;
}

TEST_F(FirmwareTransferTest, A64KiBImageArrivesByteForByteWithItsPacingAndProgress) {
  const std::vector<uint8_t> image = Image(64 * 1024);
  const FirmwareTransferResult result = SendFirmwareImage(device_.get(), image, hooks_);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(result.data_reports, 1366);  // 1365 full reports and one of 16 bytes
  EXPECT_EQ(Loader().FirmwareImage(), image);
  EXPECT_EQ(Loader().CompletedTransfers(), 1);
  // The exact match also shows that no report was repeated, since a repeat adds pauses of its own.
  EXPECT_EQ(pauses_, (std::vector<int>{10, 10})) << "only after the first two data reports";
  // One call fewer than there are data reports. Neighbouring calls often give the same percentage,
  // so the order check below allows equal values.
  ASSERT_EQ(progress_.size(), 1365u);
  EXPECT_EQ(progress_.front(), 10);  // 10 + 90 / 1365
  EXPECT_EQ(progress_.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_FALSE(cable_->InUpdateMode()) << "the end report returned the mouse to normal mode";
}

TEST_F(FirmwareTransferTest, AMouseThatStopsAnsweringMidTransferIsAFailure) {
  hooks_.progress = [this](int percent) {
    progress_.push_back(percent);
    // Unplugging in the fifth progress call leaves five reports answered, so the sixth of twenty
    // is the first to fail.
    if (progress_.size() == 5) api_->Unplug(cable_);
  };
  const FirmwareTransferResult result = SendFirmwareImage(device_.get(), Image(48 * 20), hooks_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.data_reports, 5);
  EXPECT_NE(result.reason.find("data report 6"), std::string::npos) << result.reason;
  EXPECT_NE(Loader().Status().state, sim::TransferState::kComplete);
  EXPECT_TRUE(Loader().FirmwareImage().empty());
}

TEST_F(FirmwareTransferTest, AFailedWriteIsRepeatedOnceAndNeedsAFreshAnswer) {
  const UpdateReport start = BuildUpdateStartReport();
  auto& boot = *cable_->BootloaderInterface();

  boot.FailNextWrites(1);
  EXPECT_TRUE(SendUpdateReport(device_.get(), start, hooks_))
      << "the repeat reached the mouse and it answered";
  EXPECT_EQ(pauses_, (std::vector<int>{3, 5}));

  // The answer to a report before still waits; two failed writes must not take it for theirs.
  ASSERT_TRUE(SendUpdateReport(device_.get(), start, hooks_));
  // Without an answer waiting here, the next check would pass even if a stale answer were
  // accepted.
  ASSERT_EQ(boot.PendingInput(), 1u);
  // Two failures use up the write and its single repeat, so nothing reaches the mouse.
  boot.FailNextWrites(2);
  EXPECT_FALSE(SendUpdateReport(device_.get(), start, hooks_));

  // A mouse that takes the repeat but never answers.
  Loader().SetAnswers(false);
  boot.FailNextWrites(1);
  EXPECT_FALSE(SendUpdateReport(device_.get(), start, hooks_));
  EXPECT_FALSE(SendUpdateReport(nullptr, start, hooks_));
}

TEST_F(FirmwareTransferTest, TheUpdateInterfaceIsFoundByItsIdsAndUsage) {
  EXPECT_EQ(manager_.GetBootloaderInterface(), device_);
  EXPECT_EQ(OpenUpdateInterface(manager_, sim::kSimVendorId, sim::kSimReceiverProductId), nullptr);
  // A failed open also drops the interface the manager held from the earlier successful one.
  EXPECT_EQ(manager_.GetBootloaderInterface(), nullptr);
  cable_->SetUpdateMode(false);
  EXPECT_EQ(OpenUpdateInterface(manager_, sim::kSimVendorId, sim::kSimCableProductId), nullptr)
      << "outside update mode the virtual mouse shows no update interface";
  EXPECT_FALSE(SendFirmwareImage(nullptr, Image(48), hooks_).ok);
}

}  // namespace
