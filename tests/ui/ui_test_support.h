// Shared pieces of the window tests: a hand-driven clock for the windows' timers, a recorder of opened
// links, and the main window with its routing functions reachable.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dui/manager.h"
#include "ui/desktop_links.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/ui_timers.h"

// Timers that fire only when the test moves time on.
class ManualTimers : public UiTimers {
 public:
  void Start(TimedWindow& target, int id, int ms) override {
    std::lock_guard lock(mutex_);
    due_[{&target, id}] = now_ + ms;
  }
  void Stop(TimedWindow& target, int id) override {
    std::lock_guard lock(mutex_);
    due_.erase({&target, id});
  }
  // Moves the clock on by `ms`, firing every timer that falls due on the way, in time order. A fired
  // timer is forgotten unless its handler starts it again.
  void Advance(int ms) {
    int end;
    {
      std::lock_guard lock(mutex_);
      end = now_ + ms;
    }
    for (;;) {
      std::pair<TimedWindow*, int> key;
      {
        std::lock_guard lock(mutex_);
        auto next = std::min_element(due_.begin(), due_.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        if (next == due_.end() || next->second > end) {
          now_ = end;
          return;
        }
        now_ = next->second;
        key = next->first;
        due_.erase(next);
      }
      key.first->Fire(key.second);
    }
  }
  bool IsRunning(TimedWindow& target, int id) const {
    std::lock_guard lock(mutex_);
    return due_.count({&target, id}) != 0;
  }

 private:
  mutable std::mutex mutex_;
  int now_ = 0;
  std::map<std::pair<TimedWindow*, int>, int> due_;
};

class RecordingLinks : public DesktopLinks {
 public:
  bool OpenUrl(std::u16string_view url) override {
    if (!IsWebAddress(url)) return false;
    urls.emplace_back(url);
    return true;
  }
  bool OpenMouseSettings() override {
    ++mouse_settings;
    return true;
  }
  bool HasMouseSettings() override { return has_mouse_settings; }
  std::vector<std::u16string> urls;
  int mouse_settings = 0;
  bool has_mouse_settings = true;
};

class TestMainDlg : public DeviceMainDlg {
 public:
  using DeviceMainDlg::DeviceMainDlg;
  using DeviceMainDlg::OnMessage;
  using DeviceMainDlg::OnWindowMessage;

  bool CreateOnly() {
    return Create(nullptr, DUI::Manager::GetDeviceName(), main_window::kPopupWindowStyle, 0,
                  DUI::Rect{0, 0, main_window::kWindowWidth, main_window::kWindowHeight});
  }
  bool Visible(int id) const {
    DUI::MControl* control = GetControl(id);
    return control && control->IsVisible();
  }
  // A click (code 2) on control `id` with `value`, as the library reports it.
  DUI::LResult Click(int id, std::int64_t value = 0) { return OnMessage(id, DUI::kNotifyClick, value); }
};
