/*
 * Binds the shared device session to the task dispatcher and to one source of plug events. The
 * constructor gathers the services the session's tasks call back into, and RegisterHandlers hands
 * the dispatcher closures that run those tasks on the session. Plug events travel from the udev
 * monitor or the virtual HID through post_to_ui_ to OnDeviceChange, which passes them to
 * UpdateUSBDevice. The closures hold references to this object's session, so the host has to stay
 * alive for as long as the dispatcher may run them.
 */
#include "app/device_session_host.h"

#include <chrono>
#include <thread>

#include "platform/hotplug_monitor.h"
#include "platform/option_store.h"
#include "session/device_discovery.h"
#include "session/device_session_tasks.h"
#include "session/notification_poll.h"
#include "sim/virtual_hid_api.h"
#include "store/config_store.h"
#include "transport/hid_device_manager.h"

namespace {

// The lambdas keep references to options and dispatcher, not copies, so both must outlive the
// session that holds these services. Parts itself is only read here, and its callbacks are copied
// out.
DeviceSessionServices MakeServices(DeviceTaskDispatcher& dispatcher, platform::OptionStore& options,
                                   DeviceSessionHost::Parts& parts) {
  DeviceSessionServices services;
  services.pause = parts.pause;
  services.read_saved_device_type = [&options] { return options.ReadSavedDeviceType(); };
  services.save_device_type = [&options](int type) { options.SaveDeviceType(type); };
  services.check_firmware_update = parts.check_firmware_update;
  if (parts.queue_task) {
    services.queue_task = parts.queue_task;
  } else {
    services.queue_task = [&dispatcher](int code) { dispatcher.Queue(code); };
  }
  services.wake_descriptors = parts.wake_descriptors;
  // The queue's own descriptor joins those the caller gave, so that a queued task also ends the
  // poll's wait. Without it a task would sit in the queue until device input or another descriptor
  // woke the worker.
  services.wake_descriptors.push_back(dispatcher.Tasks().ReadyDescriptor());
  return services;
}

UsbDeviceChange ToUsbChange(const platform::DeviceChangeRecord& record) {
  UsbDeviceChange change{record.path, record.vendor_id, record.product_id, record.interface_number, {}};
  for (const platform::HidUsage& usage : record.collections) {
    change.collections.push_back({usage.usage_page, usage.usage});
  }
  return change;
}

}  // namespace

DeviceSessionHost::DeviceSessionHost(DeviceSessionState& state, DevicePageSink& sink,
                                     DeviceTaskDispatcher& dispatcher, Parts parts)
    : dispatcher_(dispatcher),
      post_to_ui_(parts.post_to_ui),
      session_{state, sink, parts.manager ? *parts.manager : HidDeviceManager::Instance(),
               parts.store ? *parts.store : ConfigStore::Instance(),
               MakeServices(dispatcher, parts.options ? *parts.options : platform::OptionStore::Default(),
                            parts)} {}

DeviceSessionHost::~DeviceSessionHost() {
  StopHotplug();
}

void DeviceSessionHost::RegisterHandlers() {
  DeviceSession& s = session_;
  struct Entry {
    DeviceTask task;
    void (*run)(DeviceSession&);
  };
  static constexpr Entry kHandlers[] = {
      {DeviceTask::ConnectAtStart, RunConnectAtStart},
      {DeviceTask::DeviceArrived, RunDeviceArrived},
      {DeviceTask::DeviceRemoved, RunDeviceRemoved},
      {DeviceTask::ReloadSettings, RunReloadSettings},
      {DeviceTask::WriteAllSettings, RunWriteAllSettings},
      {DeviceTask::WriteButtons, RunWriteButtons},
      {DeviceTask::WriteLighting, RunWriteLighting},
      {DeviceTask::WriteDpiStages, RunWriteDpiStages},
      {DeviceTask::WriteDpiColours, RunWriteDpiColours},
      {DeviceTask::WriteReportRate, RunWriteReportRate},
      {DeviceTask::WriteLiftOffAndSensor, RunWriteLiftOffAndSensor},
      {DeviceTask::WritePowerSaving, RunWritePowerSaving},
      {DeviceTask::ReadLighting, RunReadLighting},
      {DeviceTask::ResetDpiStages, RunResetDpiStages},
  };
  for (const Entry& entry : kHandlers) {
    // run is copied into the closure because entry is gone once the loop ends; s refers to
    // session_, which stays in place since the host can't be copied.
    dispatcher_.SetHandler(entry.task, [&s, run = entry.run] { run(s); });
  }
  // Only the worker touches the devices-read set otherwise; clearing it here keeps it so.
  dispatcher_.SetHandler(DeviceTask::FactoryReset, [&s] {
    s.state.devices_read.clear();
    RunFactoryReset(s);
  });
  dispatcher_.SetIdlePoll([&s] { return PollNotification(s); });
}

void DeviceSessionHost::SetCatalogue(DeviceCatalogue catalogue, std::filesystem::path module_folder,
                                     std::u16string data_folder) {
  DeviceSessionState& state = session_.state;
  // The list takes its models before the catalogue is moved from; in the other order Reset would
  // read a moved-from object.
  state.device_list.Reset(catalogue.models);
  state.catalogue = std::move(catalogue);
  state.module_folder = std::move(module_folder);
  state.data_folder = std::move(data_folder);
}

// The leading :: calls the session's free function. Unqualified, the name would find this member
// first, which takes one argument.
void DeviceSessionHost::OnDeviceChosen(int device_type) {
  ::OnDeviceChosen(session_, device_type);
}

void DeviceSessionHost::OnDeviceChange(const platform::DeviceChangeRecord& record) {
  UsbDeviceChange change = ToUsbChange(record);
  // Two outcomes only: whatever isn't an arrival is passed on as a completed removal.
  UsbEvent event = record.event == platform::DeviceChangeRecord::Event::kArrival ? UsbEvent::Arrival
                                                                                 : UsbEvent::RemovalComplete;
  UpdateUSBDevice(session_, event, &change);
}

bool DeviceSessionHost::StartHotplug(std::shared_ptr<sim::VirtualHidApi> simulated) {
  // Without a way to reach the UI thread no source is started, as the callbacks would have nowhere
  // to hand their records.
  if (!post_to_ui_) return false;
  // Both sources only hand the record over; the decision is taken on the UI thread, where the
  // device-connected flag and the queue are consistent with what the user sees.
  auto forward = [this](const platform::DeviceChangeRecord& record) {
    // The record is captured by value because the posted function runs later, when the source's
    // own record may no longer exist.
    post_to_ui_([this, record] { OnDeviceChange(record); });
  };
  bool started = false;
  // One source or the other: with a simulated api the udev monitor isn't created, so real devices
  // raise no events here.
  if (simulated) {
    simulated_ = std::move(simulated);
    simulated_subscription_ = simulated_->SubscribeHotplug([forward](const sim::HotplugEvent& event) {
      platform::DeviceChangeRecord record;
      record.event = event.kind == sim::HotplugEvent::Kind::kArrival
                         ? platform::DeviceChangeRecord::Event::kArrival
                         : platform::DeviceChangeRecord::Event::kRemoval;
      record.path = event.interface.path;
      record.vendor_id = event.interface.vendor_id;
      record.product_id = event.interface.product_id;
      record.interface_number = event.interface.interface_number;
      // Only an arrival carries its usage page and usage, as a single collection; a removal goes
      // on with an empty list.
      if (record.event == platform::DeviceChangeRecord::Event::kArrival) {
        record.collections.push_back({event.interface.usage_page, event.interface.usage});
      }
      forward(record);
    });
    started = true;
  } else {
    monitor_ = std::make_unique<platform::HotplugMonitor>();
    started = monitor_->Start(forward);
    // A monitor that failed to start is dropped at once, so monitor_ is non-null only while one is
    // running.
    if (!started) monitor_.reset();
  }
  return started;
}

// May be called repeatedly, and the destructor relies on that: the pointers are null and the
// subscription is -1 after the first call. Unsubscribing comes before the release because others
// may share the virtual HID and keep it alive, and its callback would then still call into this
// host.
void DeviceSessionHost::StopHotplug() {
  if (monitor_) monitor_->Stop();
  monitor_.reset();
  if (simulated_ && simulated_subscription_ >= 0) simulated_->UnsubscribeHotplug(simulated_subscription_);
  simulated_subscription_ = -1;
  simulated_.reset();
}
