// The options page (page 56, over the whole window between the caption and the bottom strip): language,
// start-up, close behaviour, updates and reset, links, and the desktop's pointer settings. The window
// routes the back button, the reset, the firmware check and the links itself (kPageIdBlocks,
// ui/main_window/main_window_routes.h).
//
// Pointer settings go to the desktop at once (precision, wheel mode and lines, on the UI thread) or
// through task 22 (speed, the wheel slider, double-click time, on the worker), and their values are
// written to the settings store for the current profile. The page shows what the desktop has whenever
// it is opened; a setting the desktop cannot hold is disabled, with a tooltip that says so.
//
// Threads: UI thread, except ApplyPendingPointerSetting (the worker's task 22).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "features/feature_page.h"
#include "features/page_ids.h"

namespace platform {
class Autostart;
class OptionStore;
class PointerSettings;
enum class PointerOption;
}  // namespace platform

class OptionsPage : public FeaturePage {
 public:
  // The line under the version(s) that tells what the update check found.
  static constexpr int kUpdateStateLabel = page_ids::kOptionsLabels + 3;

  // What the page works on; every pointer must outlive the page.
  struct Services {
    platform::OptionStore* options = nullptr;
    platform::Autostart* autostart = nullptr;
    platform::PointerSettings* pointer = nullptr;  // null: the desktop offers nothing
    // The window's single pending-setting slot of task 22: 1 speed, 2 wheel slider, 3 double-click.
    std::atomic<int>* pending_pointer_setting = nullptr;
    // Writes a setting of the current profile to the settings store (decimal text).
    std::function<void(const char* key, int value)> store_setting;  // key: a setting_key name
  };

  OptionsPage(PageHost& host, Services services) : FeaturePage(host), services_(std::move(services)) {}
  void Layout(int width, int height) override;
  // The language list (279) changes the language; the software update button (276) queues the check.
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  // The software check's result (app/update_facts.h), worded by features/update_state.h: the label under
  // the version and whether the update button (276) is enabled. Any thread.
  void ShowSoftwareUpdateState(int state, std::u16string server_version);
  void ApplyLanguage() override;

  // Shows the start-up and close options as stored, and the desktop's pointer settings as they are
  // now (which of them it can hold, too): whenever the page is opened. The build shows the stored
  // options only.
  void ShowCurrentValues();
  // Task 22: applies the one setting the pending slot names, from its control's position.
  void ApplyPendingPointerSetting();

  // The 5.8 conversions, kept here so that the page and the task agree.
  static int SpeedFromSlider(int position) { return position + 1; }
  // Positions 0..10 give 900..200 ms; a position outside that is taken as the time itself.
  static int DoubleClickFromSlider(int position);
  // The slider position nearest to a desktop's double-click time.
  static int SliderFromDoubleClick(int milliseconds);

 protected:
  void InitUI() override;

 private:
  void ShowStartupOptions();
  void ShowDesktopValues();
  void CheckSoftware();
  void OnAutorun();
  void OnWheelScreen();
  void OnWheelLinesText();
  void ShowWheelLines(int lines);
  void QueuePointerTask(int setting);
  void Store(const char* key, int value);
  void SetLabelNumber(int id, int number);
  // Disables a control the desktop cannot hold (with the reason as its tooltip).
  void ShowSupport(int id, bool supported);
  bool Supports(platform::PointerOption option) const;
  // After a setting the desktop refused: the controls show again what it has.
  void Refused(const char* what);

  Services services_;

  std::mutex mutex_;
  int update_state_ = 0;
  bool checking_ = false;  // a click's check has not answered yet
  std::u16string server_version_;
};
