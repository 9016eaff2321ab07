// The device side of the firmware transfer: a mouse (or receiver) in update mode shows an interface on
// usage page 0xFFEF that takes 64-byte reports (byte 0 = 0x05 in the report-id place, byte 1 = 0x02,
// byte 2 the kind, byte 3 = 0, every unused byte 0xFF): start (kind 0x02, bytes 4, 5 = 0x01, 0xFF), data
// (kind 20, 40 or 60: one to three 20-byte blocks at bytes 4, 24, 44, each a little-endian block number,
// 16 image bytes and the CRC-16/MODBUS of those 18 bytes) and end (kind 0x06, byte 4 = 0x02).
//
// What it checks: the fixed bytes and the 0xFF filler of every report; a start before any data; block
// numbers counting up from 0 without a gap; every block's CRC; no data after a report with fewer than
// three blocks; at least one block before the end. The first violation fails the transfer (later data is
// ignored until the next start) and the image is not kept. A transfer that passes every check becomes
// the firmware image (whole blocks: a short last block keeps its 0xFF padding).
//
// Every report is answered with one 64-byte status report [0x05, 0x02, kind, status (0 taken,
// 1 refused), next block number (little endian), 0xFF ...]; SetAnswers(false) silences them.
//
// Threads: any; one lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

inline constexpr uint16_t kUsagePageBootloader = 0xFFEF;
inline constexpr size_t kBootloaderReportLength = 64;

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR.
uint16_t Crc16Modbus(std::span<const uint8_t> bytes);

enum class TransferState { kIdle, kReceiving, kComplete, kFailed };

struct TransferStatus {
  TransferState state = TransferState::kIdle;
  std::string error;              // why it failed; empty otherwise
  int data_reports = 0;           // data reports taken since the last start
  int next_block = 0;             // block number the next block must carry
  std::vector<uint8_t> received;  // image bytes taken since the last start (whole blocks)
};

// The virtual firmware's own version: an image that starts with "KVFW" and two bytes (major, minor)
// makes the mouse answer GetFirmwareVersion with them once it is written ("%X%02X": 1, 6 -> "106").
// Images without the mark are taken and leave the version as it was.
std::optional<std::pair<uint8_t, uint8_t>> VirtualFirmwareVersion(std::span<const uint8_t> image);
// An image of `size` bytes (at least 6) with that mark and version and a pattern after it.
std::vector<uint8_t> MakeVirtualFirmwareImage(uint8_t major, uint8_t minor, size_t size);

class Bootloader {
 public:
  // Takes one report as the host wrote it. `ended` is set when it was an end report (whatever the
  // outcome): the device then leaves update mode. Returns the status report to send, or nothing when
  // silenced.
  std::optional<std::vector<uint8_t>> Receive(std::span<const uint8_t> report, bool* ended);

  TransferStatus Status() const;
  // Status().state alone, without copying what was received.
  TransferState State() const;
  // The image of the last transfer that passed every check; empty before the first.
  std::vector<uint8_t> FirmwareImage() const;
  int CompletedTransfers() const;
  // Every report the bootloader interface took, as written.
  std::vector<std::vector<uint8_t>> ReceivedReports() const;

  void SetAnswers(bool answers);
  // Time the interface takes to accept each report (a full-speed interrupt transfer: about 1 ms);
  // default 0.
  void SetLatency(std::chrono::microseconds latency);
  std::chrono::microseconds Latency() const;

 private:
  // Caller holds mutex_. Returns the status byte.
  uint8_t Apply(std::span<const uint8_t> report, bool* ended);
  void Fail(std::string why);

  mutable std::mutex mutex_;
  TransferStatus status_;
  bool saw_short_data_ = false;
  std::vector<uint8_t> image_;
  int completed_ = 0;
  bool answers_ = true;
  std::chrono::microseconds latency_{0};
  std::vector<std::vector<uint8_t>> received_;
};

}  // namespace sim
