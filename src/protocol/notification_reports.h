// The unsolicited input reports of the mouse and its receiver, as the transport delivers them (no report
// id). Untrusted device bytes: the decoder checks the length and never reads outside the span. Pure;
// any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "transport/command_report.h"  // kDpiChangedReport, kLinkStateReport: byte 0 of a notification

enum class NotificationKind {
  None,        // byte 0 is 0, or nothing was read
  DpiChanged,  // kDpiChangedReport
  LinkState,   // kLinkStateReport
  Ignored,     // any other byte 0, or a known kind too short to hold its fields
};

struct Notification {
  NotificationKind kind = NotificationKind::None;
  // DpiChanged: byte 1 low nibble, high nibble.
  int stage_count = 0;
  int current_stage = 0;  // 0-based
  // LinkState: byte 1 == 1; byte 2 goes first to the battery widget (0: no battery information), byte 3
  // second.
  bool reachable = false;
  uint8_t battery_first = 0;
  uint8_t battery_second = 0;
};

Notification DecodeNotification(std::span<const uint8_t> report);

// "mouse notify data: %02X %02X %02X %02X %02X %02X" with bytes 0..5; missing bytes count as 0.
std::string NotificationLogLine(std::span<const uint8_t> report);
