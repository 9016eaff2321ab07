/*
 * Works out why the mouse cannot be used and words it for the user. CheckMouseReach grades the
 * connection from the device manager's current state, and MouseUnavailableText combines that grade
 * with the count of refused interfaces and the state of the settings store. An empty text means
 * that none of these checks found an obstacle.
 */
#include "cli/mouse_reach.h"

#include <algorithm>
#include <vector>

#include "session/device_session.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"

MouseReach CheckMouseReach(DeviceSession& session) {
  HidDeviceManager& manager = session.manager;
  const Connection connection = manager.GetConnection();
  if (connection == Connection::kNone) return MouseReach::kNoInterface;
  const std::vector<HidDeviceEntry> entries = manager.GetEntries();
  // An entry counts as identified once its device_type is above zero. An empty entry list also
  // ends here, since none_of is true for an empty range.
  if (std::none_of(entries.begin(), entries.end(), [](const HidDeviceEntry& e) { return e.device_type > 0; }))
    return MouseReach::kUnidentified;
  // The device layer gives no active interface for a receiver whose mouse went away: writes fail fast
  // rather than wait out every answer's timeout, and the tool says why.
  if (connection == Connection::kReceiver && !manager.GetActiveInterface()) return MouseReach::kOutOfReach;
  return MouseReach::kReachable;
}

namespace {
const char* MouseReachText(MouseReach reach, bool through_receiver) {
  switch (reach) {
    case MouseReach::kUnidentified:
      return through_receiver
                 ? "the mouse is out of reach: its receiver is plugged in, but the mouse did not "
                   "answer, so it could not be identified"
                 : "the mouse did not answer, so it could not be identified";
    case MouseReach::kOutOfReach:
      return "the mouse is out of reach of its receiver";
    case MouseReach::kReachable:
    case MouseReach::kNoInterface:
      break;
  }
  // Reachable and no-interface have no wording here; the caller words the missing connection
  // itself.
  return "";
}
}  // namespace

std::string MouseUnavailableText(DeviceSession& session, bool plugged) {
  if (!plugged || session.manager.GetConnection() == Connection::kNone) {
    // Tells a mouse that is present but could not be opened from one that is absent, since the
    // user must act differently on each.
    if (session.state.refused_interfaces > 0)
      return "a mouse is plugged in but may not be opened (see korvane --doctor)";
    return "no device found";
  }
  if (const MouseReach reach = CheckMouseReach(session);
      reach == MouseReach::kUnidentified || reach == MouseReach::kOutOfReach)
    return MouseReachText(reach, session.manager.GetConnection() == Connection::kReceiver);
  // Tested last, so that a missing or unreachable mouse is named first even when the store is not
  // open either.
  if (!session.store.IsOpened()) {
    const std::string reason = session.store.LastFailure();
    return "the settings database could not be opened" + (reason.empty() ? "" : ": " + reason);
  }
  return "";
}
