// The performance part of the DPI page: report rate, lift-off distance, sensor options,
// response time, sleep and wake; and the link to the desktop's mouse settings (149, routed by the
// window).
//
// Each change is stored in the current profile and sent by the task of its group; Refresh (worker)
// shows what the store holds. Handlers run on the UI thread and touch only thread-safe controls.
#pragma once

#include "features/feature_page.h"

class PerformancePage : public FeaturePage {
 public:
  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  void Refresh() override;
  // The sensor help text and the sleep items are built from patterns.
  void ApplyLanguage() override;
  // The model's device file shows or hides the lift-off and the sensor option controls (its show_lod
  // and show_sensor). UI thread.
  void ShowGroups(bool lift_off, bool sensor);

 protected:
  void InitUI() override;

 private:
  // The rate entries of report-rate level `level`, with the entry of `code` selected (none has it:
  // nothing selected).
  void ShowRates(int level, int code);
  void OnReportRateReset();
  void StoreSensorFlag();
  void Store(const char* key, int value);

  bool show_lift_off_ = true;
  bool show_sensor_ = true;
  int width_ = 0;  // of the last Layout
  int height_ = 0;
};
