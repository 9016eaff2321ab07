// How the user's mouse is reached, and whether a wireless one is in reach: the two states the device
// layer reports and the window shows (as text and icon). Plain values; any thread.
#pragma once

#include <cstdint>

// The link to the selected device: none, its cable, or its 2.4 GHz receiver.
enum class Connection : int8_t { kNone, kCable, kReceiver };

// Whether an opened interface's device can be worked with now. The values are the device list's state
// numbers (DUI::CDeviceList::SetDeviceState).
enum class LinkState : int8_t {
  kUnreachable = 0,
  kReachable = 1,
  kReportedUnreachable = 2,  // the receiver answered the status sweep: the mouse is not in reach
};

// The interface mode numbers of config.xml and HidModelId / HidDeviceEntry: 0 cable, 1 receiver.
inline constexpr int kCableMode = 0;
inline constexpr int kReceiverMode = 1;

// The interface mode of a connection; -1 (no interface has it) for none.
constexpr int ModeOf(Connection connection) {
  return connection == Connection::kCable      ? kCableMode
         : connection == Connection::kReceiver ? kReceiverMode
                                               : -1;
}

// "cable", "receiver" or "none", for log lines.
constexpr const char* ConnectionName(Connection connection) {
  return connection == Connection::kCable      ? "cable"
         : connection == Connection::kReceiver ? "receiver"
                                               : "none";
}
