// The worker's idle step: unsolicited reports of the mouse (its DPI button) and of the receiver (the
// wireless mouse coming into or going out of reach), and the routine every unanswered command runs.
//
// Device worker only.
#pragma once

#include "session/device_session.h"

// How long the status sweep after a link-down report waits for the receivers' answers, all together.
inline constexpr int kReceiverSweepTimeoutMs = 10;

// One poll: waits on the active interface, or, with none, on every receiver interface at once, until a
// report comes, a wake descriptor of the services is readable (a queued task, a stop) or another
// interface may have become the one to listen to; there is no timeout unless the services set one.
// Then acts on the report: the active interface's, or the first receiver's in list order that has one.
// A report of another kind changes nothing. True when a report was read; false when the wait ended
// without one.
bool PollNotification(DeviceSession& session);

// A command to a device behind its receiver went unanswered: the popups close and the device list and
// the status show the receiver connection again. Nothing happens for a device on cable.
void OnCommandFailed(DeviceSession& session);
