// A device session over the virtual mouse and receiver, a real settings database in a temporary folder,
// a small device file and language file, and a sink that records every call in order.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/device_page_sink.h"
#include "session/device_session.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "transport/hid_device_manager.h"

// Records each call as "Name" or "Name(args)".
class RecordingSink : public DevicePageSink {
 public:
  std::vector<std::string> calls;
  DeviceListData last_list;

  void RefreshProfiles() override { calls.push_back("RefreshProfiles"); }
  void RefreshButtons() override { calls.push_back("RefreshButtons"); }
  void RefreshMacros() override { calls.push_back("RefreshMacros"); }
  void RefreshDpi() override { calls.push_back("RefreshDpi"); }
  // Like the lighting page, the refresh creates the default records of a profile that has none.
  void RefreshLighting() override {
    calls.push_back("RefreshLighting");
    if (on_refresh_lighting) on_refresh_lighting();
  }
  std::function<void()> on_refresh_lighting;
  void RefreshPerformance() override { calls.push_back("RefreshPerformance"); }
  void ApplyDeviceFile(const DeviceDescription&) override {
    calls.push_back("ApplyDeviceFile");
    if (on_apply_device_file) on_apply_device_file();
  }
  std::function<void()> on_apply_device_file;
  void SetDpiLimits(const SensorDpiLimits& limits) override {
    calls.push_back("SetDpiLimits(" + std::to_string(limits.maximum) + ")");
  }
  void ShowDpiStageCount(int count) override {
    calls.push_back("ShowDpiStageCount(" + std::to_string(count) + ")");
  }
  void ShowDpiStage(int stage, int dpi) override {
    calls.push_back("ShowDpiStage(" + std::to_string(stage) + "," + std::to_string(dpi) + ")");
  }
  void ShowDpiPopup(int dpi) override { calls.push_back("ShowDpiPopup(" + std::to_string(dpi) + ")"); }
  void SetDeviceList(const DeviceListData& list) override { last_list = list; }
  void ShowDeviceList(bool visible) override {
    calls.push_back(std::string("ShowDeviceList(") + (visible ? "1" : "0") + ")");
  }
  void SetBattery(int first, int second) override {
    calls.push_back("SetBattery(" + std::to_string(first) + "," + std::to_string(second) + ")");
  }
  void SetConnection(Connection connection) override {
    calls.push_back(std::string("SetConnection(") + ConnectionName(connection) + ")");
  }
  void ShowHomeView(HomeView view) override {
    calls.push_back(view == HomeView::Device ? "ShowHomeView(Device)" : "ShowHomeView(NoDevice)");
  }
  void ShowDevicePages(bool linked) override {
    calls.push_back(std::string("ShowDevicePages(") + (linked ? "1" : "0") + ")");
  }
  void ShowNoDevicePanels(bool visible) override {
    calls.push_back(std::string("ShowNoDevicePanels(") + (visible ? "1" : "0") + ")");
  }
  void ShowAccessRefused(bool refused) override {
    calls.push_back(std::string("ShowAccessRefused(") + (refused ? "1" : "0") + ")");
  }
  void ShowFirmwareVersion(const std::u16string& label, const std::u16string&) override;
  void ClosePopups() override { calls.push_back("ClosePopups"); }
  void StopMacroRecording() override { calls.push_back("StopMacroRecording"); }
  void ShowDeviceNotReady() override { calls.push_back("ShowDeviceNotReady"); }

  bool Has(const std::string& call) const;
  int Count(const std::string& call) const;
};

// Sends the log to a file while it lives. Lines() gives what was logged so far, each line as
// "[Level] text" (the time left out).
class LogCapture {
 public:
  explicit LogCapture(std::filesystem::path file);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> Lines() const;

 private:
  std::filesystem::path file_;
};

struct SessionBed {
  enum Plug { kCable = 1, kReceiver = 2, kBoth = 3 };

  explicit SessionBed(int plug, bool lights = true);
  ~SessionBed();

  // What the settings store holds for the current profile (or the given one).
  std::string Config(const std::string& key, int profile = 0);
  void SetConfig(const std::string& key, int value, int profile = 0);
  // The cable mouse's (or the wireless mouse's) received reports whose command byte is `command`.
  static std::vector<std::vector<uint8_t>> Sent(sim::VirtualMouse& mouse, uint8_t command);
  static size_t Commands(sim::VirtualMouse& mouse);

  TempDir dir;
  std::shared_ptr<sim::VirtualHidApi> api;
  std::shared_ptr<sim::CableMouse> cable;
  std::shared_ptr<sim::Receiver> receiver;
  std::unique_ptr<HidDeviceManager> manager;
  ConfigStore store;
  DeviceSessionState state;
  RecordingSink sink;
  int saved_type = 101;
  std::vector<int> pauses;
  std::vector<int> queued;
  int firmware_checks = 0;
  DeviceSession session;
};
