#include "sim/bootloader.h"

#include <algorithm>

#include "base/text.h"

namespace sim {
namespace {

constexpr uint8_t kReportId = 0x05;
constexpr uint8_t kTransferByte = 0x02;
constexpr uint8_t kKindStart = 0x02;
constexpr uint8_t kKindEnd = 0x06;
constexpr size_t kBlockOffset = 4;
constexpr size_t kBlockLength = 20;
constexpr size_t kBlockData = 16;

// Bytes from..63 are all filler.
bool FillerFrom(std::span<const uint8_t> report, size_t from) {
  return std::all_of(report.begin() + static_cast<std::ptrdiff_t>(from), report.end(),
                     [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

uint16_t Crc16Modbus(std::span<const uint8_t> bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

TransferState Bootloader::State() const {
  std::lock_guard lock(mutex_);
  return status_.state;
}

std::optional<std::vector<uint8_t>> Bootloader::Receive(std::span<const uint8_t> report, bool* ended) {
  std::lock_guard lock(mutex_);
  received_.emplace_back(report.begin(), report.end());
  *ended = false;
  const uint8_t status = Apply(report, ended);
  if (!answers_) return std::nullopt;
  std::vector<uint8_t> answer(kBootloaderReportLength, 0xFF);
  answer[0] = kReportId;
  answer[1] = kTransferByte;
  answer[2] = report.size() > 2 ? report[2] : 0;
  answer[3] = status;
  answer[4] = static_cast<uint8_t>(status_.next_block & 0xFF);
  answer[5] = static_cast<uint8_t>(status_.next_block >> 8);
  return answer;
}

void Bootloader::Fail(std::string why) {
  status_.state = TransferState::kFailed;
  status_.error = std::move(why);
}

uint8_t Bootloader::Apply(std::span<const uint8_t> report, bool* ended) {
  if (report.size() != kBootloaderReportLength || report[0] != kReportId || report[1] != kTransferByte ||
      report[3] != 0x00) {
    Fail(Format("report of %zu bytes without the transfer header", report.size()));
    return 1;
  }
  const uint8_t kind = report[2];
  if (kind == kKindStart) {
    status_ = TransferStatus{};
    saw_short_data_ = false;
    if (report[4] != 0x01 || report[5] != 0xFF || !FillerFrom(report, 6)) {
      Fail("start report with wrong content");
      return 1;
    }
    status_.state = TransferState::kReceiving;
    return 0;
  }
  if (kind == kKindEnd) {
    *ended = true;
    if (report[4] != 0x02 || !FillerFrom(report, 5)) {
      Fail("end report with wrong content");
      return 1;
    }
    if (status_.state == TransferState::kReceiving) {
      if (status_.data_reports == 0) {
        Fail("end before any data");
        return 1;
      }
      status_.state = TransferState::kComplete;
      image_ = status_.received;
      ++completed_;
      return 0;
    }
    if (status_.state != TransferState::kFailed) Fail("end without a start");
    return 1;
  }
  if (kind != 20 && kind != 40 && kind != 60) {
    Fail(Format("unknown report kind 0x%02X", kind));
    return 1;
  }
  if (status_.state != TransferState::kReceiving) {
    if (status_.state != TransferState::kFailed) Fail("data without a start");
    return 1;
  }
  if (saw_short_data_) {
    Fail("data after the last data report");
    return 1;
  }
  const size_t blocks = kind / kBlockLength;
  for (size_t i = 0; i < blocks; ++i) {
    const std::span<const uint8_t> block = report.subspan(kBlockOffset + i * kBlockLength, kBlockLength);
    const int number = block[0] | (block[1] << 8);
    const uint16_t crc = static_cast<uint16_t>(block[18] | (block[19] << 8));
    if (number != status_.next_block) {
      Fail(Format("block %d where block %d was due", number, status_.next_block));
      return 1;
    }
    if (crc != Crc16Modbus(block.first(18))) {
      Fail(Format("CRC of block %d is wrong", number));
      return 1;
    }
    status_.received.insert(status_.received.end(), block.begin() + 2, block.begin() + 2 + kBlockData);
    ++status_.next_block;
  }
  if (!FillerFrom(report, kBlockOffset + blocks * kBlockLength)) {
    Fail("filler after the blocks is not 0xFF");
    return 1;
  }
  if (blocks < 3) saw_short_data_ = true;
  ++status_.data_reports;
  return 0;
}

TransferStatus Bootloader::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::vector<uint8_t> Bootloader::FirmwareImage() const {
  std::lock_guard lock(mutex_);
  return image_;
}

int Bootloader::CompletedTransfers() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

std::vector<std::vector<uint8_t>> Bootloader::ReceivedReports() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void Bootloader::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(mutex_);
  latency_ = latency;
}

std::chrono::microseconds Bootloader::Latency() const {
  std::lock_guard lock(mutex_);
  return latency_;
}

std::optional<std::pair<uint8_t, uint8_t>> VirtualFirmwareVersion(std::span<const uint8_t> image) {
  static constexpr uint8_t kMark[] = {'K', 'V', 'F', 'W'};
  if (image.size() < 6 || !std::equal(std::begin(kMark), std::end(kMark), image.begin())) return std::nullopt;
  return std::make_pair(image[4], image[5]);
}

std::vector<uint8_t> MakeVirtualFirmwareImage(uint8_t major, uint8_t minor, size_t size) {
  std::vector<uint8_t> image(std::max<size_t>(size, 6));
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + 7);
  image[0] = 'K';
  image[1] = 'V';
  image[2] = 'F';
  image[3] = 'W';
  image[4] = major;
  image[5] = minor;
  return image;
}

void Bootloader::SetAnswers(bool answers) {
  std::lock_guard lock(mutex_);
  answers_ = answers;
}

}  // namespace sim
