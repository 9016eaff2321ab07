// The worker's idle step: unsolicited reports of the mouse (its DPI button) and of the receiver (the
// wireless mouse coming into or going out of reach), and the routine every unanswered command runs.
//
// Device worker only.
#pragma once

#include "session/device_session.h"

inline constexpr int kActivePollTimeoutMs = 100;
inline constexpr int kReceiverPollTimeoutMs = 10;

// One poll: waits up to 100 ms on the active interface, or, with none, up to 10 ms on each receiver in
// turn, and acts on what came. A report that does not come, or of another kind, changes nothing.
void PollNotification(DeviceSession& session);

// A command to a device behind its receiver went unanswered: the popups close and the device list and
// the status show the receiver connection again. Nothing happens for a device on cable.
void OnCommandFailed(DeviceSession& session);
