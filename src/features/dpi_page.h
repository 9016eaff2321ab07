// The DPI part of the DPI page: stage count, the DPI stages and the slider.
//
// The user's changes are stored in the current profile and sent by WriteDpiStages / WriteDpiColours;
// the worker shows what the store holds through Refresh, and what the mouse reports (its sensor, its
// DPI button) through SetDpiLimits, ShowStageCount and ShowStage. Handlers run on the UI thread, the
// worker's calls on the worker; both only touch thread-safe controls and the page's atomics.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "features/feature_page.h"
#include "protocol/sensor_limits.h"
#include "store/config_records.h"

namespace DUI {
class DPISlider;
}

class DpiPage : public FeaturePage {
 public:
  static constexpr int kMaxStages = 6;

  using FeaturePage::FeaturePage;
  void Layout(int width, int height) override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  void Refresh() override;
  // The stage editor's name, a pattern of the current language.
  void ApplyLanguage() override;
  // Ends a running edit of a DPI value in the DPI control, as leaving the field does (ClosePopups).
  void EndValueEdit();
  // The sensor's limits and slider scale (each device read).
  void SetDpiLimits(const SensorDpiLimits& limits);
  // The mouse's DPI button changed the stage count (already stored): the combo box and the stage list.
  void ShowStageCount(int count);
  // ... or the current stage (already stored): the selection and the slider.
  void ShowStage(int stage, int dpi);

  // The count and current stage the page last showed or sent.
  int RememberedCount() const { return count_.load(); }
  int RememberedIndex() const { return index_.load(); }

 protected:
  void InitUI() override;

 private:
  void OnStageSelected(int stage);
  void OnValueTyped(int stage, int typed);
  void OnSliderMoved(int value, bool released);
  void OnColourClicked(int stage);
  void OnCountChosen(int count);
  void OnReset();

  // Clears and refills the stage list from `values` (one profile's settings) and selects `index`.
  void RebuildStages(const ConfigMap& values, int count, int index);
  void MoveSlider(int dpi);
  static void ShowSliderDpi(DUI::DPISlider& slider, int sensor_id);
  void ShowPopup(int dpi);
  SensorDpiLimits Limits() const;
  int Profile() const;
  ConfigMap StoredSettings() const;
  void Store(const std::string& key, int value) const;

  // The worker's refresh and a user's count change may rebuild the list at once; each rebuild is whole.
  std::mutex rebuild_mutex_;
  mutable std::mutex limits_mutex_;
  SensorDpiLimits limits_ = DpiLimitsForSensor(0);
  std::atomic<int> count_{-1};
  std::atomic<int> index_{-1};
};
