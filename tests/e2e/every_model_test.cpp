// The main read and write path on every connection of every model the catalogue ships, each over a
// virtual mouse of that model as --simulate makes it: the settings read, then a DPI stage, the report
// rate and a button set on the pages, checked in the store and in what the mouse received; lighting
// only where the model has lights, and not one lighting command where it has none.
#include <cctype>
#include <string>
#include <vector>

#include "cli/simulate_choice.h"
#include "dui/common_controls.h"
#include "dui/dpi_controls.h"
#include "dui/dui_testing_p.h"
#include "e2e/page_driver.h"
#include "e2e/window_fixture.h"
#include "protocol/dpi_codes.h"
#include "protocol/sensor_limits.h"

namespace {

using namespace page_ids;

constexpr uint8_t kSetReportRate = 0x02, kSetDpiStages = 0x03;
constexpr uint8_t kLightingCommands[] = {0x05, 0x0E, 0x15};  // set, reset, get

struct ModelCase {
  std::string name;     // the test's: "<device_attr>_cable" or "<device_attr>_receiver"
  std::string devices;  // as --simulate names the connection
  std::string attr;
  int device_type = 0;
};

std::vector<ModelCase> CataloguedConnections() {
  DeviceCatalogue catalogue;
  ReadDeviceCatalogue(std::filesystem::path(KORVANE_DATA_DIR) / "config.xml", {}, catalogue);
  std::vector<ModelCase> cases;
  for (const DeviceModel& mode : catalogue.modes) {
    ModelCase c;
    c.attr = WideToUtf8(mode.device_attr);
    c.devices = mode.mode == 1 ? "receiver" : "cable";
    c.device_type = mode.device_type;
    c.name = c.attr + "_" + c.devices;
    for (char& ch : c.name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

class EveryModel : public WindowSession, public testing::WithParamInterface<ModelCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(
        ResolveSimulateChoice(GetParam().devices + ":" + GetParam().attr, ConfigFile(), choice_, error))
        << error;
    ASSERT_TRUE(ReadDeviceFile(DeviceFilePath(ConfigFile().parent_path(), Utf8ToWide(GetParam().attr)),
                               description_));
    ASSERT_TRUE(description_.has_lights && description_.show_flags && description_.buttons.size() > 1);
    device_type_ = GetParam().device_type;
    Start(choice_.scenario, choice_.model);
  }
  template <class T = DUI::MControl>
  T* Get(int id) {
    return window_->GetControlAs<T>(id);
  }
  sim::MouseSettings Mouse() { return sim_.mouse->State().settings; }
  void ShowTab(int item) {
    auto* tabs = Get<DUI::MTabCtrl>(main_window::kTabBar);
    window_->OnMessage(main_window::kTabBar, DUI::kNotifyClick, tabs->FindItem(item));
    DUI::testing::Pump();
  }
  // The last report of `command` that reached the mouse (report id at 0); empty when none did.
  std::vector<uint8_t> LastSent(uint8_t command) {
    std::vector<uint8_t> last;
    for (const auto& report : sim_.mouse->ReceivedReports())
      if (report.size() > 1 && report[1] == command) last = report;
    return last;
  }

  SimulateChoice choice_;
  DeviceDescription description_;
};

TEST_P(EveryModel, ReadsEverythingAndSetsAStageTheRateAndAButton) {
  const int sensor = choice_.model.sensor_id;
  const bool lights = *description_.has_lights;
  ASSERT_TRUE(Eventually([&] { return Started() && ButtonsShown(); }));
  window_->ShowWindow(DUI::SW_SHOW);
  window_->OnMessage(kDeviceList, DUI::kNotifyClick, device_type_);
  ASSERT_TRUE(Eventually([&] { return window_->DeviceActive(); }));
  EXPECT_TRUE(Eventually([&] {
    const DUI::DeviceListItem item = ListItem(device_type_);
    return (GetParam().devices == "cable" ? item.cable_state : item.wireless_state) > 0;
  }));

  // The read: the store holds what the mouse holds, its stages in its sensor's coding (a stored value
  // whose code the mouse holds stays).
  const sim::MouseSettings mouse = Mouse();
  for (size_t k = 0; k < mouse.dpi_x.size(); ++k) {
    const int stored = std::stoi(Stored(1, Format("dpi_group%zu_value", k).c_str()));
    EXPECT_EQ(DpiFromReadCode(sensor, mouse.dpi_x[k], stored), stored) << "stage " << k;
  }
  EXPECT_EQ(Stored(1, "dpi_count"), std::to_string(mouse.dpi_count));
  EXPECT_EQ(Stored(1, "report_rate"), std::to_string(mouse.report_rate));
  EXPECT_EQ(Stored(1, "button_respondtime"), std::to_string(mouse.button_respondtime));
  auto* tabs = Get<DUI::MTabCtrl>(main_window::kTabBar);
  EXPECT_TRUE(Eventually([&] { return (tabs->FindItem(main_window::kLightingItem) >= 0) == lights; }));

  // The DPI page as this sensor and this rate capability make it.
  ShowTab(main_window::kDpiItem);
  auto* stages = Get<DUI::DPIControl>(kDpiControl);
  auto* rates = Get<DUI::ReporteCtrl>(kReportRate);
  ASSERT_TRUE(Eventually([&] {
    return stages->GetCount() == mouse.dpi_count && DUI::testing::WidgetOf(stages) != nullptr &&
           rates->GetCurKey() == mouse.report_rate;
  }));
  EXPECT_EQ(Get<DUI::DPISlider>(kDpiSlider)->GetPoints(), DpiLimitsForSensor(sensor).slider_points);
  EXPECT_EQ(rates->GetCount(), choice_.model.report_rate_capability == 0x40 ? 7 : 4);
  EXPECT_EQ(Get(kSensorOption1)->IsVisible(), description_.show_flags->sensor);

  e2e::TypeIntoStage(stages, 1, "1200");
  EXPECT_EQ(Stored(1, "dpi_group1_value"), "1200");
  const uint16_t code = static_cast<uint16_t>(DpiToCode(sensor, 1200));
  // The worker takes its tasks in order: once this write is through, so is what choosing the device
  // queued before it (a refresh that selects the first button again).
  ASSERT_TRUE(Eventually([&] { return Mouse().dpi_x[1] == code; }));
  const std::vector<uint8_t> dpi = LastSent(kSetDpiStages);
  ASSERT_GT(dpi.size(), 11u);
  EXPECT_EQ(dpi[10] | (dpi[11] << 8), code) << "stage 2's X code";

  e2e::ClickRate(rates, 1);  // 250 Hz
  EXPECT_EQ(Stored(1, "report_rate"), "4");
  ASSERT_TRUE(Eventually([&] { return Mouse().report_rate == 4; }));
  EXPECT_EQ(LastSent(kSetReportRate).at(5), 4);

  // A button: the model's second one disabled.
  ShowTab(main_window::kButtonItem);
  const int key = description_.buttons[1].key_value;
  auto* list = Get<DUI::DListBox>(kButtonList);
  window_->OnMessage(kButtonList, DUI::kNotifyClick, list->FindData(key));
  ASSERT_EQ(window_->GetButtonPage()->SelectedButton(), key);
  DUI::testing::Click(Get(kChoiceDisabled));
  EXPECT_TRUE(Eventually([&] {
    return Mouse().buttons[static_cast<size_t>(key)] == sim::SimButtonEntry{0x60, 0, 0};
  }));
  KeyAssignment row;
  EXPECT_TRUE(store_.GetKeyAssignment(1, key, row));

  if (lights) {
    ShowTab(main_window::kLightingItem);
    auto* effects = Get<DUI::MComboBox>(kLightEffect);
    DUI::testing::ChooseItem(effects, effects->FindData(4));
    EXPECT_TRUE(Eventually([&] { return Mouse().light_mode == 4; }));
    EXPECT_EQ(store_.GetActiveLightMode(1), 4);
  } else {
    for (uint8_t command : kLightingCommands) EXPECT_FALSE(MouseGot(command)) << int(command);
  }
  EXPECT_EQ(boxes_, 0) << WideToUtf8(last_box_title_) << ": " << WideToUtf8(last_box_message_);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryModel, testing::ValuesIn(CataloguedConnections()),
                         [](const testing::TestParamInfo<ModelCase>& param) { return param.param.name; });

}  // namespace
