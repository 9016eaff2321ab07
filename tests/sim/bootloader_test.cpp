// The firmware transfer into a mouse in update mode, written as the host writes it: start, data reports
// of up to three 20-byte blocks, end.
#include "sim/bootloader.h"

#include <gtest/gtest.h>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"

namespace {

using Report = std::vector<uint8_t>;

Report Header(uint8_t kind) {
  Report report(64, 0xFF);
  report[0] = 0x05;
  report[1] = 0x02;
  report[2] = kind;
  report[3] = 0x00;
  return report;
}

Report Start() {
  Report report = Header(0x02);
  report[4] = 0x01;
  return report;
}

Report End() {
  Report report = Header(0x06);
  report[4] = 0x02;
  return report;
}

// One data report: the blocks of up to 48 image bytes, numbered from first_block.
Report DataReport(int first_block, std::span<const uint8_t> bytes) {
  const size_t blocks = (bytes.size() + 15) / 16;
  Report report = Header(static_cast<uint8_t>(20 * blocks));
  for (size_t b = 0; b < blocks; ++b) {
    uint8_t* p = &report[4 + 20 * b];
    const int number = first_block + static_cast<int>(b);
    p[0] = static_cast<uint8_t>(number & 0xFF);
    p[1] = static_cast<uint8_t>(number >> 8);
    for (size_t i = 0; i < 16; ++i) p[2 + i] = 16 * b + i < bytes.size() ? bytes[16 * b + i] : 0xFF;
    const uint16_t crc = sim::Crc16Modbus({p, 18});
    p[18] = static_cast<uint8_t>(crc & 0xFF);
    p[19] = static_cast<uint8_t>(crc >> 8);
  }
  return report;
}

// The data reports of an image, 48 bytes each, the last with as many blocks as it needs.
std::vector<Report> DataReports(const std::vector<uint8_t>& image) {
  std::vector<Report> reports;
  for (size_t at = 0; at < image.size(); at += 48) {
    const size_t left = std::min<size_t>(48, image.size() - at);
    reports.push_back(DataReport(static_cast<int>(at / 16), std::span(image).subspan(at, left)));
  }
  return reports;
}

std::vector<uint8_t> Image(size_t n) {
  std::vector<uint8_t> image(n);
  for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
  return image;
}

TEST(Crc16Modbus, CheckValue) {
  const std::string text = "123456789";
  EXPECT_EQ(sim::Crc16Modbus({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0x4B37);
}

class BootloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_.Plug(cable_);
    api_.SubscribeHotplug([this](const sim::HotplugEvent& event) {
      if (event.interface.usage_page == sim::kUsagePageBootloader) {
        boot_events_.push_back(event.kind);
      }
    });
    cable_->SetUpdateMode(true);
    handle_ = api_.OpenPath(cable_->BootloaderInterface()->Info().path);
    ASSERT_NE(handle_, nullptr);
  }
  void Write(const Report& report) { ASSERT_EQ(handle_->Write(report), 64); }
  sim::Bootloader& Loader() { return cable_->GetBootloader(); }

  sim::VirtualHidApi api_;
  std::shared_ptr<sim::CableMouse> cable_ = std::make_shared<sim::CableMouse>();
  std::unique_ptr<device::HidDevice> handle_;
  std::vector<sim::HotplugEvent::Kind> boot_events_;
};

TEST_F(BootloaderTest, TakesAWholeImageAndReturnsToNormalMode) {
  struct Case {
    size_t size;
    size_t data_reports;
    uint8_t last_kind;
  };
  const Case cases[] = {{48, 1, 60}, {49, 2, 20}, {80, 2, 40}, {16 * 3 * 40 + 5, 41, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    cable_->SetUpdateMode(true);
    handle_ = api_.OpenPath(cable_->BootloaderInterface()->Info().path);
    const std::vector<uint8_t> image = Image(c.size);
    const std::vector<Report> data = DataReports(image);
    ASSERT_EQ(data.size(), c.data_reports);
    EXPECT_EQ(data.back()[2], c.last_kind);

    Write(Start());
    for (const Report& report : data) Write(report);
    EXPECT_EQ(Loader().Status().state, sim::TransferState::kReceiving);
    Write(End());

    const sim::TransferStatus status = Loader().Status();
    EXPECT_EQ(status.state, sim::TransferState::kComplete) << status.error;
    std::vector<uint8_t> padded = image;
    padded.resize((image.size() + 15) / 16 * 16, 0xFF);
    EXPECT_EQ(Loader().FirmwareImage(), padded);
    EXPECT_FALSE(cable_->InUpdateMode());
    EXPECT_EQ(api_.Enumerate().size(), 2u) << "the bootloader interface went away";
  }
  EXPECT_EQ(Loader().CompletedTransfers(), 4);
  EXPECT_EQ(boot_events_.size(), 8u) << "an arrival and a removal per update";
}

// One report of a good transfer broken per case: the transfer fails, the image is not kept, and the end
// report still returns the device to normal mode.
TEST_F(BootloaderTest, RefusesABrokenTransfer) {
  const std::vector<Report> good = DataReports(Image(100));  // 3 reports: 3, 3 and 1 blocks
  struct Case {
    const char* name;
    std::vector<Report> reports;
  };
  auto changed = [](Report report, size_t byte, uint8_t value) {
    report[byte] = value;
    return report;
  };
  const Case cases[] = {
      {"data without a start", {good[0], good[1], good[2], End()}},
      {"CRC of a block", {Start(), good[0], changed(good[1], 4 + 20 + 18, 0x00), good[2], End()}},
      {"image byte changed after the CRC", {Start(), changed(good[0], 4 + 5, 0x00), good[1], good[2], End()}},
      {"a block skipped", {Start(), good[0], good[2], End()}},
      {"data after a short report", {Start(), DataReport(0, Image(16)), DataReport(1, Image(16)), End()}},
      {"filler after the blocks is not 0xFF", {Start(), good[0], good[1], changed(good[2], 30, 0x00), End()}},
      {"report id", {Start(), changed(good[0], 0, 0x04), good[1], good[2], End()}},
      {"start with wrong content", {changed(Start(), 4, 0x02), good[0], good[1], good[2], End()}},
      {"end before any data", {Start(), End()}},
      {"unknown kind", {Start(), changed(good[0], 2, 0x3D), good[1], good[2], End()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> before = Loader().FirmwareImage();
    cable_->SetUpdateMode(true);
    handle_ = api_.OpenPath(cable_->BootloaderInterface()->Info().path);
    for (const Report& report : c.reports) Write(report);
    const sim::TransferStatus status = Loader().Status();
    EXPECT_EQ(status.state, sim::TransferState::kFailed);
    EXPECT_FALSE(status.error.empty());
    EXPECT_EQ(Loader().FirmwareImage(), before);
    EXPECT_FALSE(cable_->InUpdateMode());
  }
  EXPECT_EQ(Loader().CompletedTransfers(), 0);
}

TEST_F(BootloaderTest, AnswersOnlyTheLatestReport) {
  const std::vector<Report> data = DataReports(Image(96));
  Write(Start());
  Write(data[0]);
  ASSERT_EQ(cable_->BootloaderInterface()->PendingInput(), 1u) << "one status report waits, not a pile";
  Report answer(64);
  ASSERT_EQ(handle_->ReadTimeout(answer, 10), 64);
  EXPECT_EQ(answer[0], 0x05);
  EXPECT_EQ(answer[2], 60) << "the kind it answers";
  EXPECT_EQ(answer[3], 0) << "taken";
  EXPECT_EQ(answer[4], 3) << "next block";

  Loader().SetAnswers(false);
  Write(data[1]);
  EXPECT_EQ(handle_->ReadTimeout(answer, 5), 0) << "a silent bootloader leaves the host nothing to read";
  EXPECT_EQ(Loader().ReceivedReports().size(), 3u);
}

}  // namespace

namespace {

TEST_F(BootloaderTest, AWrittenImageCarriesTheVirtualFirmwareVersion) {
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(0x01, 0x06, 100);
  Write(Start());
  for (const Report& report : DataReports(image)) Write(report);
  Write(End());
  EXPECT_EQ(cable_->Mouse().State().firmware_major, 0x01);
  EXPECT_EQ(cable_->Mouse().State().firmware_minor, 0x06);
  EXPECT_EQ(sim::VirtualFirmwareVersion(Image(100)), std::nullopt) << "an image without the mark";
}

TEST_F(BootloaderTest, AStrandedMouseShowsOnlyItsBootloaderUntilAnImageIsWritten) {
  cable_->SetStranded(true);
  std::vector<device::HidInterfaceInfo> shown = api_.Enumerate();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].usage_page, sim::kUsagePageBootloader);
  handle_ = api_.OpenPath(shown[0].path);
  ASSERT_NE(handle_, nullptr);
  Write(Start());
  for (const Report& report : DataReports(Image(48))) Write(report);
  Write(End());
  EXPECT_FALSE(cable_->Stranded());
  EXPECT_EQ(api_.Enumerate().size(), 2u) << "back with its pointer and command interfaces";
}

}  // namespace
