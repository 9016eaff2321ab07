/*
 * Turns the raw bytes of one notification into a Notification, or into a hex line for the log.
 */
#include "protocol/notification_reports.h"

#include "base/text.h"

Notification DecodeNotification(std::span<const uint8_t> report) {
  Notification n;
  // The empty check comes first, since report[0] needs at least one byte.
  if (report.empty() || report[0] == 0) return n;
  if (report[0] == kDpiChangedReport && report.size() >= 2) {
    n.kind = NotificationKind::DpiChanged;
    // A byte 1 of 0x25 gives five stages with stage 2, the third, as the current one.
    n.stage_count = report[1] & 0x0F;
    n.current_stage = report[1] >> 4;
    return n;
  }
  if (report[0] == kLinkStateReport && report.size() >= 4) {
    n.kind = NotificationKind::LinkState;
    n.reachable = report[1] == 1;
    n.battery_first = report[2];
    n.battery_second = report[3];
    return n;
  }
  n.kind = NotificationKind::Ignored;
  return n;
}

std::string NotificationLogLine(std::span<const uint8_t> report) {
  uint8_t b[6] = {};
  for (size_t i = 0; i < 6 && i < report.size(); ++i) b[i] = report[i];
  return Format("mouse notify data: %02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}
