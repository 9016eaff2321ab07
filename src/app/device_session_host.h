// The device side of the main window, in one place: the session the device tasks share, the handlers of
// the device DeviceTask codes and the notification poll registered with the dispatcher, the user's
// choice of a device, and plugging and unplugging (udev, or the virtual devices under --simulate).
//
// Threads: construct, Register, SetCatalogue and Start/StopHotplug on the UI thread before the worker
// starts or after it stopped. OnDeviceChosen and OnDeviceChange run on the UI thread. The registered
// handlers run on the worker. The sink receives calls on both, as DevicePageSink says.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/device_task_dispatcher.h"
#include "session/device_page_sink.h"
#include "session/device_session.h"

class ConfigStore;
class HidDeviceManager;
namespace platform {
class HotplugMonitor;
class OptionStore;
struct DeviceChangeRecord;
}  // namespace platform
namespace sim {
class VirtualHidApi;
}

class DeviceSessionHost {
 public:
  // What the host works with; every reference must outlive it. Empty members take the process-wide
  // objects (HidDeviceManager::Instance, ConfigStore::Instance, OptionStore::Default).
  struct Parts {
    HidDeviceManager* manager = nullptr;
    ConfigStore* store = nullptr;
    platform::OptionStore* options = nullptr;
    // Runs fn on the UI thread, in order (the window's posted messages). Needed for hotplug.
    std::function<void(std::function<void()> fn)> post_to_ui;
    // The firmware version check (task 24), run at the end of a successful device load; may be empty.
    std::function<void()> check_firmware_update;
    // Waits of the protocol; empty: a real sleep.
    std::function<void(int milliseconds)> pause;
    // Appends a task code and wakes the worker (the window's QueueTask); empty: the dispatcher's Queue,
    // which does not wake an idle worker.
    std::function<void(int code)> queue_task;
    // What else ends the idle poll's wait besides a queued task: the worker's stop descriptor.
    std::vector<int> wake_descriptors;
  };

  DeviceSessionHost(DeviceSessionState& state, DevicePageSink& sink, DeviceTaskDispatcher& dispatcher,
                    Parts parts);
  ~DeviceSessionHost();  // StopHotplug
  DeviceSessionHost(const DeviceSessionHost&) = delete;
  DeviceSessionHost& operator=(const DeviceSessionHost&) = delete;

  // Registers the handlers of codes 1-6, 8-13, 17, 18, 20 and the notification poll. The factory reset
  // (20) empties the devices-read set first, on the worker, so that the next read fetches everything.
  void RegisterHandlers();

  // The catalogue read at start-up; resets the device list to its models.
  void SetCatalogue(DeviceCatalogue catalogue, std::filesystem::path module_folder,
                    std::u16string data_folder);

  // The user clicked a device in the home view's list.
  void OnDeviceChosen(int device_type);

  // Follows plugging and unplugging from udev, and from the virtual devices when `simulated` is given.
  // False when neither source could be started.
  bool StartHotplug(std::shared_ptr<sim::VirtualHidApi> simulated = nullptr);
  void StopHotplug();

  // One change from a hotplug source, on the UI thread.
  void OnDeviceChange(const platform::DeviceChangeRecord& record);

  DeviceSession& Session() { return session_; }

 private:
  DeviceTaskDispatcher& dispatcher_;
  std::function<void(std::function<void()>)> post_to_ui_;
  DeviceSession session_;
  std::unique_ptr<platform::HotplugMonitor> monitor_;
  std::shared_ptr<sim::VirtualHidApi> simulated_;
  int simulated_subscription_ = -1;
};
