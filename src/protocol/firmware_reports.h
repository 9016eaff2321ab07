// The firmware-update reports as bytes: 64-byte buffers written as they are to the mouse's update
// interface (usage page 0xFFEF). Byte 0 = 0x05 stands in the report-id place, byte 1 = 0x02, byte 2 the
// kind, byte 3 = 0; every byte not named is 0xFF.
//
//   start  kind 0x02, byte 4 = 0x01, byte 5 = 0xFF
//   data   kind 60 (three blocks), or 20 / 40 in a last report with fewer
//   end    kind 0x06, byte 4 = 0x02
//
// A data block (20 bytes at report bytes 4, 24, 44): block number (little endian; image offset / 16),
// 16 image bytes (a short last block padded with 0xFF), CRC-16/MODBUS of the 18 bytes before it.
//
// Pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint16_t kUpdateUsagePage = 0xFFEF;
inline constexpr size_t kUpdateReportLength = 64;
inline constexpr size_t kImageBytesPerReport = 48;

using UpdateReport = std::array<uint8_t, kUpdateReportLength>;

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR ("123456789": 0x4B37).
uint16_t Crc16Modbus(std::span<const uint8_t> bytes);

UpdateReport BuildUpdateStartReport();
UpdateReport BuildUpdateEndReport();
// The data report carrying image bytes [offset, offset + 48) (fewer at the end of the image), its blocks
// numbered from offset / 16. offset must be below image.size() and a multiple of 48.
UpdateReport BuildUpdateDataReport(std::span<const uint8_t> image, size_t offset);
// How many data reports an image of n bytes takes.
size_t UpdateDataReportCount(size_t image_bytes);
