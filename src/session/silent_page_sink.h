// A page sink with no pages: every call is dropped. For programs without a window (the command-line
// tool) and as a base for sinks that care about one or two calls only (benchmarks).
#pragma once

#include <string>

#include "session/device_page_sink.h"

class SilentPageSink : public DevicePageSink {
 public:
  void RefreshProfiles() override {}
  void RefreshButtons() override {}
  void RefreshMacros() override {}
  void RefreshDpi() override {}
  void RefreshLighting() override {}
  void RefreshPerformance() override {}
  void ApplyDeviceFile(const DeviceDescription&) override {}
  void SetDpiLimits(const SensorDpiLimits&) override {}
  void ShowDpiStageCount(int) override {}
  void ShowDpiStage(int, int) override {}
  void ShowDpiPopup(int) override {}
  void SetDeviceList(const DeviceListData&) override {}
  void ShowDeviceList(bool) override {}
  void SetBattery(int, int) override {}
  void SetConnection(Connection) override {}
  void ShowHomeView(HomeView) override {}
  void ShowDevicePages(bool) override {}
  void ShowNoDevicePanels(bool) override {}
  void ShowAccessRefused(bool) override {}
  void ShowFirmwareVersion(const std::u16string&, const std::u16string&) override {}
  void ClosePopups() override {}
  void StopMacroRecording() override {}
  void ShowDeviceNotReady() override {}
};
