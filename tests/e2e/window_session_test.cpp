// The main window with its device session over the virtual mouse on its cable and behind its receiver:
// start-up fills the device list, the store and the pages; choosing, unplugging and the mouse's DPI
// button reach the window as a user would see them.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "dui/device_controls.h"
#include "dui/manager.h"
#include "features/page_ids.h"
#include "platform/option_store.h"
#include "sim/simulation.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "transport/hid_device_manager.h"
#include "ui/device_main_dlg.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window_ids.h"

namespace {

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
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
    sim_ = sim::CreateSimulation(sim::Scenario::kBoth, 0us);
    sim::MouseState state = sim_.mouse->State();
    state.settings.dpi_index = 3;  // not the model's default stage
    sim_.mouse->SetState(state);
    manager_ = std::make_unique<HidDeviceManager>(sim_.api);
    WriteFileAtomic(dir_.path() / "Korvane.conf", "");
    options_ = std::make_unique<platform::OptionStore>(dir_.path() / "Korvane.conf");
    DeviceMainDlg::Services services;
    services.options = options_.get();
    services.end_process = [](int) {};
    services.config_file = std::filesystem::path(KORVANE_DATA_DIR) / "config.xml";
    services.message_box = [this](std::u16string_view, std::u16string_view, int) {
      ++boxes_;
      return DUI::kDoCancel;
    };
    services.manager = manager_.get();
    services.store = &store_;
    services.simulated = sim_.api;
    window_ = std::make_unique<WindowUnderTest>(std::move(services));
    ASSERT_TRUE(window_->CreateOnly());
  }
  void TearDown() override {
    window_->DestroyWindow();
    window_.reset();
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
  bool MouseGot(uint8_t command) {
    for (const auto& report : sim_.mouse->ReceivedReports())
      if (report.size() > 1 && report[1] == command) return true;
    return false;
  }
  // Start-up is complete once the settings read has stored the mouse's stage.
  bool Started() { return ListItem(kGlide).Online() && store_.IsOpened() && Stored(1, "dpi_index") == "3"; }

  TempDir dir_;
  sim::Simulation sim_;
  std::unique_ptr<HidDeviceManager> manager_;
  ConfigStore store_;
  std::unique_ptr<platform::OptionStore> options_;
  std::unique_ptr<WindowUnderTest> window_;
  int boxes_ = 0;
};

TEST_F(WindowSession, StartFindsTheMouseFillsTheStoreAndChoosingShowsTheButtonPage) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  EXPECT_GT(ListItem(kGlide).cable_state, 0) << "the cable wins over the receiver";
  ProfileList profiles;
  EXPECT_EQ(store_.ListProfiles(profiles), 4);
  EXPECT_TRUE(MouseGot(0x10)) << "identity (GetDeviceInfo)";
  EXPECT_TRUE(MouseGot(0x11) && MouseGot(0x13)) << "settings read (begin, DPI stages)";

  window_->OnMessage(page_ids::kDeviceList, DUI::kNotifyClick, kGlide);
  EXPECT_TRUE(Eventually([&] { return window_->SelectedTabId() == main_window::kButtonItem; }));
  EXPECT_TRUE(window_->DeviceActive());
  EXPECT_EQ(boxes_, 0);
}

TEST_F(WindowSession, UnpluggingTheCableLeavesTheReceiverListed) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  sim_.api->Unplug(sim_.cable);
  EXPECT_TRUE(Eventually([&] {
    DUI::DeviceListItem item = ListItem(kGlide);
    return item.cable_state == 0 && item.wireless_state > 0;
  }));
}

TEST_F(WindowSession, TheMouseDpiButtonIsStoredAndShownInThePopup) {
  ASSERT_TRUE(Eventually([&] { return Started(); }));
  int stage = sim_.mouse->PressDpiButton();
  EXPECT_TRUE(Eventually([&] { return Stored(1, "dpi_index") == std::to_string(stage); }));
  ASSERT_NE(window_->DpiPopup(), nullptr);
  EXPECT_TRUE(Eventually([&] { return window_->DpiPopup()->IsWindowVisible(); }));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  if (!DUI::Manager::SetInstance(argc, argv)) return 1;
  return RUN_ALL_TESTS();
}
