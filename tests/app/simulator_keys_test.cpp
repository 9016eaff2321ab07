// The --simulate shortcuts as the user meets them: keys typed on the main window reach the window's
// debug_key hook first, and through SimulatorControls they unplug a virtual device.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/simulator_controls.h"
#include "base/files.h"
#include "dui/manager.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace {

// Sends Qt key events to a real DeviceMainDlg whose debug_key hook records the call and passes it
// on to SimulatorControls. The test then checks both ends of that path: the recorded calls and the
// virtual cable. The window must be created before SendKey can use its handle, and it is declared
// after the objects its services refer to, so it is destroyed before them.
class KeyedMainDlg : public DeviceMainDlg {
 public:
  using DeviceMainDlg::DeviceMainDlg;
  bool CreateOnly() {
    return Create(nullptr, DUI::Manager::GetDeviceName(), main_window::kPopupWindowStyle, 0,
                  DUI::Rect{0, 0, main_window::kWindowWidth, main_window::kWindowHeight});
  }
};

// Delivers a key event where a typed key lands: the window's focus widget, else the window.
void SendKey(DeviceMainDlg& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             bool auto_repeat = false) {
  auto* widget = static_cast<QWidget*>(window.GetSafeHwnd());
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  QKeyEvent event(type, key, modifiers, QString(), auto_repeat);
  // sendEvent delivers synchronously and does not take ownership, so the event can live on the
  // stack and the caller can check the outcome at once.
  QApplication::sendEvent(target, &event);
}

TEST(SimulatorKeys, TheWindowHandsPressesToTheHookFirst) {
  TempDir dir;
  WriteFileAtomic(dir.path() / "Korvane.conf", "");
  platform::OptionStore options(dir.path() / "Korvane.conf");
  SimulatorControls controls(sim::CreateSimulation(sim::Scenario::kBoth, std::chrono::microseconds(0)));
  std::vector<std::pair<int, unsigned>> calls;

  DeviceMainDlg::Services services;
  services.options = &options;
  // Does nothing, so a window that calls it leaves the test process running.
  services.end_process = [](int) {};
  services.config_file = dir.path() / "missing-config.xml";
  services.device_session = false;
  services.debug_key = [&](int key, unsigned modifiers) {
    // Recorded before HandleKey decides, so declined keys are counted too.
    calls.emplace_back(key, modifiers);
    return controls.HandleKey(key, modifiers);
  };
  KeyedMainDlg window(std::move(services));
  ASSERT_TRUE(window.CreateOnly());
  window.ShowWindow(DUI::SW_SHOWNORMAL);

  const Qt::KeyboardModifiers ctrl_alt = Qt::ControlModifier | Qt::AltModifier;
  SendKey(window, QEvent::KeyPress, Qt::Key_C, ctrl_alt);
  SendKey(window, QEvent::KeyPress, Qt::Key_C, ctrl_alt, /*auto_repeat=*/true);
  SendKey(window, QEvent::KeyRelease, Qt::Key_C, ctrl_alt);
  ASSERT_EQ(calls.size(), 1u) << "one press: neither the held key's repeats nor the release act again";
  EXPECT_EQ(calls[0].first, Qt::Key_C);
  EXPECT_EQ(calls[0].second, unsigned(ctrl_alt.toInt()));
  // This also guards against repeats: a second toggle would have plugged the cable in again.
  EXPECT_FALSE(controls.CablePlugged());
  EXPECT_TRUE(controls.Simulation().api->Enumerate(sim::kSimVendorId, sim::kSimCableProductId).empty());

  SendKey(window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(calls.size(), 2u) << "every press is offered; the hook declines what is not its own";
  // Torn down explicitly while the options, the controls and the call list still exist.
  window.DestroyWindow();
}

}  // namespace
