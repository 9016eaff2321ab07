/*
 * Builds requests and classifies incoming reports. Request gives a zeroed buffer holding the
 * command code, the caller fills in the data, and WriteCommandChecksum comes last because it sums
 * those bytes.
 */
#include "transport/command_report.h"

#include <algorithm>

uint8_t CommandChecksum(std::span<const uint8_t> request) {
  unsigned sum = 0;
  const size_t end = std::min(request.size(), kCommandChecksumOffset);
  for (size_t i = kCommandDataOffset; i < end; ++i) sum += request[i];
  // Data bytes 0xFF and 0x02 sum to 0x101, giving 0x01.
  return static_cast<uint8_t>(sum & 0xFF);
}

bool WriteCommandChecksum(std::span<uint8_t> request) {
  if (request.size() < kCommandReportLength) return false;
  request[kCommandChecksumOffset] = CommandChecksum(request);
  return true;
}

bool IsAnswerTo(uint8_t command, std::span<const uint8_t> report) {
  return report.size() >= kAnswerMinLength && report[0] == command && report[1] == 0;
}

bool IsNotificationReport(std::span<const uint8_t> report) {
  return !report.empty() && (report[0] == kDpiChangedReport || report[0] == kLinkStateReport);
}

CommandReport CommandReport::Request(uint8_t command, size_t length) {
  CommandReport report;
  // Any length but 65 becomes 33.
  report.length = length == kLongCommandReportLength ? kLongCommandReportLength : kCommandReportLength;
  report.bytes[1] = command;
  return report;
}
