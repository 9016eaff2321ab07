// Framing of the CommandReport: the request as handed to the transport (a leading report-id byte, then
// the 32-byte report) and the answer as the transport returns it (without the report-id byte).
//
//   request byte  answer byte  content
//   0             -            report id, always 0
//   1             0            command code
//   2             1            status: 0 in a request; 0 in an answer means success
//   3             2            packet byte: index in the high nibble, count in the low nibble
//   4             3            number of data bytes
//   5..31         4..30        data, at most 27 bytes
//   32            31           checksum: sum of request bytes 5..31 modulo 256
//
// A request is 33 bytes, or 65 for the long commands (bytes 33..64 zero and outside the checksum).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kCommandReportLength = 33;      // report id + 32-byte report
inline constexpr size_t kLongCommandReportLength = 65;  // report id + 64-byte report
inline constexpr size_t kCommandDataOffset = 5;         // first data byte of a request
inline constexpr size_t kCommandDataMax = 27;
inline constexpr size_t kCommandChecksumOffset = 32;
inline constexpr size_t kAnswerDataOffset = 4;  // answer byte 4 corresponds to request byte 5
// An answer is a whole input report: 32 bytes, or 64 on interfaces with long reports.
inline constexpr size_t kAnswerMinLength = kCommandReportLength - 1;

// Byte 0 of the two unsolicited reports: a DPI change on the mouse, a receiver's link state.
inline constexpr uint8_t kDpiChangedReport = 0xC2;
inline constexpr uint8_t kLinkStateReport = 0xC0;

// The identity request. The device manager sends it itself, before it knows which model answers; the
// rest of the command set is protocol/command_set_reports.h's CommandCode.
inline constexpr uint8_t kGetDeviceInfoCommand = 0x10;

// Sum of request bytes 5..31 modulo 256. Bytes the span does not hold count as 0.
uint8_t CommandChecksum(std::span<const uint8_t> request);

// Writes CommandChecksum into byte 32. False (nothing written) when the request is shorter than 33 bytes.
bool WriteCommandChecksum(std::span<uint8_t> request);

// The answer to `command`: it echoes the command code (byte 0), says success (byte 1 is 0) and is a whole
// report. Anything else a device sends meanwhile (a late answer to an earlier command, a fragment, a
// notification) is not this command's answer.
bool IsAnswerTo(uint8_t command, std::span<const uint8_t> report);

// One of the unsolicited reports (byte 0 is kDpiChangedReport or kLinkStateReport).
bool IsNotificationReport(std::span<const uint8_t> report);

// A zeroed request buffer big enough for either length, with the length the command uses.
struct CommandReport {
  std::array<uint8_t, kLongCommandReportLength> bytes{};
  size_t length = kCommandReportLength;

  // A zeroed request of the given length (33 or 65) with byte 1 = command.
  static CommandReport Request(uint8_t command, size_t length = kCommandReportLength);

  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  size_t size() const { return length; }
  std::span<uint8_t> span() { return {bytes.data(), length}; }

  // Answer view, valid after a successful send: answer byte i of the reply (byte 0 = command code).
  uint8_t AnswerByte(size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
};
