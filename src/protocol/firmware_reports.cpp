/*
 * Lays out the start, data and end reports of a firmware update in fixed 64-byte buffers. All
 * three begin with the same header, and a data report adds up to three numbered blocks, each
 * closed by its own CRC. Stepping the offset by 48, as many times as the count function says,
 * covers the whole image.
 */
#include "protocol/firmware_reports.h"

#include <algorithm>

namespace {

constexpr size_t kBlockOffset = 4;
constexpr size_t kBlockLength = 20;
constexpr size_t kBlockData = 16;

UpdateReport Header(uint8_t kind) {
  UpdateReport report;
  // Filled first, so that bytes the builders leave alone hold 0xFF.
  report.fill(0xFF);
  report[0] = 0x05;
  report[1] = 0x02;
  report[2] = kind;
  report[3] = 0x00;
  return report;
}

}  // namespace

uint16_t Crc16Modbus(std::span<const uint8_t> bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t byte : bytes) {
    crc = static_cast<uint16_t>(crc ^ byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

UpdateReport BuildUpdateStartReport() {
  UpdateReport report = Header(0x02);
  report[4] = 0x01;
  return report;
}

UpdateReport BuildUpdateEndReport() {
  UpdateReport report = Header(0x06);
  report[4] = 0x02;
  return report;
}

UpdateReport BuildUpdateDataReport(std::span<const uint8_t> image, size_t offset) {
  const size_t bytes = std::min(kImageBytesPerReport, image.size() - offset);
  // Rounds up, so a short tail still gets a block: a 100-byte image at offset 96 has 4 bytes left,
  // which gives one block, kind 20, number 6, with 12 filler bytes.
  const size_t blocks = (bytes + kBlockData - 1) / kBlockData;
  UpdateReport report = Header(static_cast<uint8_t>(kBlockLength * blocks));
  for (size_t b = 0; b < blocks; ++b) {
    uint8_t* block = report.data() + kBlockOffset + b * kBlockLength;
    const size_t number = offset / kBlockData + b;
    block[0] = static_cast<uint8_t>(number & 0xFF);
    block[1] = static_cast<uint8_t>((number >> 8) & 0xFF);
    const size_t from = offset + b * kBlockData;
    const size_t take = std::min(kBlockData, offset + bytes - from);
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), take, block + 2);
    // The filler of a short block stays 0xFF and is covered by the CRC.
    const uint16_t crc = Crc16Modbus({block, 18});
    block[18] = static_cast<uint8_t>(crc & 0xFF);
    block[19] = static_cast<uint8_t>(crc >> 8);
  }
  return report;
}

size_t UpdateDataReportCount(size_t image_bytes) {
  return (image_bytes + kImageBytesPerReport - 1) / kImageBytesPerReport;
}
