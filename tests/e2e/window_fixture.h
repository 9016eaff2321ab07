// The main window with its device session over the virtual mouse on its cable and behind its receiver,
// a real settings database in a temporary folder, and the running worker.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "dui/device_controls.h"
#include "dui/list_controls.h"
#include "dui/manager.h"
#include "dui/mouse_ctrl.h"
#include "dui/tab_ctrl.h"
#include "features/button_page.h"
#include "features/page_ids.h"
#include "platform/key_event.h"
#include "platform/option_store.h"
#include "sim/simulation.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "transport/hid_device_manager.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/message_box.h"

using namespace std::chrono_literals;

class WindowUnderTest : public DeviceMainDlg {
 public:
  using DeviceMainDlg::DeviceMainDlg;
  using DeviceMainDlg::OnMessage;
  bool CreateOnly() {
    return Create(nullptr, DUI::Manager::GetDeviceName(), main_window::kPopupWindowStyle, 0,
                  DUI::Rect{0, 0, main_window::kWindowWidth, main_window::kWindowHeight});
  }
};

// Runs the UI thread's events until the condition holds or 10 s have passed.
template <typename Condition>
bool Eventually(Condition condition) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    QCoreApplication::processEvents();
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

constexpr int kGlide = 1;

class WindowSession : public testing::Test {
 protected:
  void SetUp() override { Start(sim::Scenario::kBoth); }
  // config.xml of the installation, with the device files beside it.
  virtual std::filesystem::path ConfigFile() {
    return std::filesystem::path(KORVANE_DATA_DIR) / "config.xml";
  }
  void Start(sim::Scenario scenario, const sim::VirtualModel& model = {}) {
    ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
    DUI::Manager::SetSkinFolder(std::filesystem::path(KORVANE_DATA_DIR) / "skins" / "default");
    sim_ = sim::CreateSimulation(scenario, model, 0us);
    if (sim_.mouse) {
      sim::MouseState state = sim_.mouse->State();
      state.settings.dpi_index = 3;  // not the model's default stage
      AdjustMouse(state);
      sim_.mouse->SetState(state);
    }
    sim_.api->SetOpenRefused(refuse_open_);
    manager_ = std::make_unique<HidDeviceManager>(sim_.api);
    PrepareOptionsFile(dir_.path() / "Korvane.conf");
    options_ = std::make_unique<platform::OptionStore>(dir_.path() / "Korvane.conf");
    DeviceMainDlg::Services services;
    services.options = options_.get();
    services.end_process = [](int) {};
    services.config_file = ConfigFile();
    services.message_box = [this](std::u16string_view title, std::u16string_view message, int) {
      ++boxes_;
      last_box_title_ = std::u16string(title);
      last_box_message_ = std::u16string(message);
      if (while_box_open_) while_box_open_();
      if (real_boxes_) return ShowMessageBox(window_.get(), title, message, CUIMessageBox::kOneButton);
      return box_answer_;
    };
    services.ask_key = [this](KeyEvent& key) { return ask_key_ && ask_key_(key); };
    services.pick_colour = [this](int rgb) {
      asked_colour_ = rgb;
      return picked_colour_;
    };
    services.manager = manager_.get();
    services.store = &store_;
    services.simulated = sim_.api;
    window_ = std::make_unique<WindowUnderTest>(std::move(services));
    ASSERT_TRUE(window_->CreateOnly());
  }
  // A test's own mouse, before the window finds it.
  virtual void AdjustMouse(sim::MouseState&) {}
  // The options file the window starts with (empty by default).
  virtual void PrepareOptionsFile(const std::filesystem::path& file) { WriteFileAtomic(file, ""); }
  void TearDown() override {
    if (window_) window_->DestroyWindow();
    window_.reset();
    DUI::Manager::SetSkinFolder({});
  }
  // The model's device file has been applied to the button page.
  bool ButtonsShown() {
    auto* list = window_->GetControlAs<DUI::DListBox>(page_ids::kButtonList);
    return list && list->GetCount() > 0;
  }

  DUI::DeviceListItem ListItem(int type) {
    DUI::DeviceListItem found;
    auto* list = window_->GetControlAs<DUI::CDeviceList>(page_ids::kDeviceList);
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DUI::DeviceListItem item;
      if (list->GetDevice(i, &item) && item.device_type == type) found = item;
    }
    return found;
  }
  std::string Stored(int profile, const char* key) {
    std::u16string value;
    store_.GetConfig(profile, Utf8ToWide(key), value);
    return WideToUtf8(value);
  }
  bool MouseGot(uint8_t command) { return MouseGotCount(command) > 0; }
  int MouseGotCount(uint8_t command) {
    int count = 0;
    for (const auto& report : sim_.mouse->ReceivedReports())
      if (report.size() > 1 && report[1] == command) ++count;
    return count;
  }
  // Start-up is complete once the settings read has stored the mouse's stage.
  bool Started() {
    return ListItem(device_type_).Online() && store_.IsOpened() && Stored(1, "dpi_index") == "3";
  }

  TempDir dir_;
  int device_type_ = kGlide;  // the model of the virtual mouse
  sim::Simulation sim_;
  std::unique_ptr<HidDeviceManager> manager_;
  ConfigStore store_;
  std::unique_ptr<platform::OptionStore> options_;
  std::unique_ptr<WindowUnderTest> window_;
  int boxes_ = 0;
  bool refuse_open_ = false;              // the devices' nodes give this user no access
  int box_answer_ = DUI::kDoCancel;       // what every message box answers
  std::function<void()> while_box_open_;  // runs inside each box, as the modal box's own loop would
  bool real_boxes_ = false;               // the boxes are the real modal ones, after while_box_open_
  std::u16string last_box_title_;
  std::u16string last_box_message_;
  std::function<bool(KeyEvent&)> ask_key_;  // the event editor; empty: cancelled
  int picked_colour_ = 0;                   // what the palette returns; 0 is the user cancelling it
  int asked_colour_ = -1;
};
