#include "app/tool_requests.h"

#include "app/device_task_dispatcher.h"
#include "base/log.h"
#include "cli/mouse_reach.h"
#include "session/device_page_sink.h"
#include "session/device_session.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"

namespace {

// The window's session as a command's target: the device the window has, not a new search.
class WindowTarget : public CtlTarget {
 public:
  explicit WindowTarget(DeviceSession& session) : session_(session) {}

  std::string Connect(bool read_settings) override {
    if (std::string why = MouseUnavailableText(session_, session_.state.device_connected.load());
        !why.empty())
      return why;
    // The window read the mouse's settings when it connected; --read asks for them again, as a user
    // may after changing them elsewhere.
    if (read_settings) {
      session_.state.devices_read.erase(session_.state.selected_device_type);
      if (!ReadDeviceSettings(session_, SettingsRead::Full))
        return "the mouse does not answer (out of reach?)";
    }
    return {};
  }
  DeviceSession& Session() override { return session_; }
  DeviceSessionState& State() override { return session_.state; }

 private:
  DeviceSession& session_;
};

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

void ToolRequests::Submit(const std::vector<std::string>& fields, Answer answer) {
  CtlRequest request;
  std::string error;
  CtlOutput output;
  if (!DecodeCtlRequest(fields, request, error)) {
    Log(kLogWarn, "korvanectl request refused: %s", error.c_str());
    answer(CtlFail(output, kExitUsage, error), output);
    return;
  }
  // Virtual devices asked for, real ones here: the user meant to try, not to change the mouse.
  if (request.simulate && !parts_.simulated) {
    answer(CtlFail(output, kExitUsage,
                   "the Korvane window drives the real mouse, not virtual devices: leave out --simulate "
                   "to change it, or close the window to try the command on virtual devices"),
           output);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    pending_.push_back({std::move(request), std::move(answer)});
  }
  parts_.queue_task(static_cast<int>(DeviceTask::ToolRequest));
}

void ToolRequests::Register(DeviceTaskDispatcher& dispatcher) {
  dispatcher.SetHandler(DeviceTask::ToolRequest, [this] { RunNext(); });
}

void ToolRequests::RunNext() {
  Pending next;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    next = std::move(pending_.front());
    pending_.pop_front();
  }
  CtlOutput output;
  int code = kExitDevice;
  DeviceSession* session = parts_.session ? parts_.session() : nullptr;
  if (!session) {
    code = CtlFail(output, kExitDevice, "the Korvane window has no device session");
  } else {
    WindowTarget target(*session);
    code = RunCommand(target, next.request.options, next.request.words, output);
    // A failed write put the old values back, so showing the store is right either way.
    if (CommandChangesSettings(next.request.options, next.request.words)) {
      session->sink.RefreshProfiles();
      RefreshSettingPages(*session);
      session->sink.RefreshPerformance();
    }
    if (!next.request.words.empty() && next.request.words[0] == "flash" && code == kExitOk) {
      if (parts_.firmware_flashed) parts_.firmware_flashed();
      parts_.queue_task(static_cast<int>(DeviceTask::DeviceArrived));
    }
  }
  Log(kLogInfo, "korvanectl: %s: exit %d", Joined(next.request.words).c_str(), code);
  parts_.post_to_ui(
      [answer = std::move(next.answer), code, output = std::move(output)] { answer(code, output); });
}
