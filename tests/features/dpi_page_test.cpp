// The DPI page's slider over a real store and its real widgets (offscreen), as a user works it: a click
// on the handle, the arrow keys and the ends, for every sensor row.
#include "features/dpi_page.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>

#include "base/text.h"
#include "catalogue/language.h"
#include "dui/dialog.h"
#include "dui/dpi_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/manager.h"
#include "features/page_ids.h"
#include "protocol/dpi_rules.h"
#include "protocol/sensors.h"
#include "store/config_store.h"
#include "store/setting_keys.h"
#include "test_support/temp_dir.h"
#include "ui/recording_host.h"

namespace {

using namespace page_ids;

// A window holding only the DPI page, routing its notifications to it as the main window does.
class PageWindow : public DUI::MDialog {
 public:
  explicit PageWindow(DpiPage& page) : page_(page) {}

 protected:
  void InitUI() override {
    page_.Build(*this, nullptr, labels_);
    page_.Layout(1100, 640);
  }
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override {
    if (id >= kDpiCount && id <= kDpiPageLast) return page_.OnMessage(id, code, value);
    return MDialog::OnMessage(id, code, value);
  }

 private:
  DpiPage& page_;
  LabelTable labels_;
};

class DpiSliderTest : public testing::Test {
 protected:
  // The page on a mouse with this sensor, one stage.
  void Open(int sensor_id) {
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(host_.store.OpenForModel(Utf8ToWide(dir_.path().string()), u"M"));
    ProfileInfo info;
    info.name = u"Profile 1";
    ASSERT_EQ(host_.store.AddProfile(info), 1);
    host_.state.current_profile = 1;
    Store(setting_key::kDpiCount, 1);
    Store(setting_key::kDpiIndex, 0);
    window_ = std::make_unique<PageWindow>(page_);
    ASSERT_TRUE(window_->Create(nullptr, u"DpiSliderTest", 0x96000000u, 0, DUI::Rect{0, 0, 1100, 640}));
    window_->ShowWindow(DUI::SW_SHOW);
    limits_ = DpiLimitsForSensor(sensor_id);
    page_.SetDpiLimits(limits_);
    DUI::testing::Pump();
  }
  void TearDown() override {
    if (window_) window_->DestroyWindow();
  }
  void Store(const std::string& key, int value) {
    host_.store.SetConfig(1, Utf8ToWide(key), IntToWide(value));
  }
  // The page showing stage 0 at `dpi`, as the worker refreshes it.
  void Show(int dpi) {
    Store(setting_key::DpiStageValue(0), dpi);
    page_.Refresh();
    DUI::testing::Pump();
  }
  int Stored() {
    std::u16string text;
    EXPECT_TRUE(host_.store.GetConfig(1, Utf8ToWide(setting_key::DpiStageValue(0)), text));
    return AtoI(text);
  }
  DUI::DPISlider* Slider() { return window_->GetControlAs<DUI::DPISlider>(kDpiSlider); }
  QWidget* SliderWidget() { return DUI::testing::WidgetOf(Slider()); }
  // A press and release on the handle, where it stands.
  void ClickHandle() {
    QWidget* w = SliderWidget();
    const double track = w->width() - 20;
    const int x = 10 + static_cast<int>(track * Slider()->GetProgress() / Slider()->GetMax() + 0.5);
    const QPoint at(x, std::min(w->height() / 2, 14));
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    DUI::testing::Pump();
  }
  void Key(Qt::Key key) {
    QTest::keyClick(SliderWidget(), key);
    DUI::testing::Pump();
  }
  // What a screen reader reads of a widget.
  static QAccessibleInterface* Access(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
  int ReadValue() { return Access(SliderWidget())->valueInterface()->currentValue().toInt(); }

  TempDir dir_;
  RecordingHost host_;
  DpiPage page_{host_};
  std::unique_ptr<PageWindow> window_;
  SensorDpiLimits limits_;
};

// Sensor 150 shows 1600 at 30 (its scale starts at 100 DPI); a click on the handle used to store 1650,
// the arrow to skip to 1700, and the last two positions to repeat 32000.
TEST_F(DpiSliderTest, OneStepIsFiftyEitherWayOnSensor150) {
  Open(150);
  Show(1600);
  ASSERT_EQ(Slider()->GetProgress(), 30);
  ClickHandle();
  EXPECT_EQ(Stored(), 1600);
  Key(Qt::Key_Right);
  EXPECT_EQ(Stored(), 1650);
  Key(Qt::Key_Left);
  EXPECT_EQ(Stored(), 1600);
  Key(Qt::Key_End);
  EXPECT_EQ(Stored(), 32000);
  Key(Qt::Key_Left);
  EXPECT_EQ(Stored(), 31950);
  Key(Qt::Key_Home);
  EXPECT_EQ(Stored(), 100);
}

// A screen reader meets the slider as "DPI" with the DPI as its value and range, the stage row as "DPI
// stages" (not the count's label beside them), and the field of a stage being typed into by its stage.
TEST_F(DpiSliderTest, AScreenReaderHearsTheDpiAndTheStagesByTheirNames) {
  SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
  SetCurrentLanguageId(kLanguageEnglish);
  Open(150);
  Show(750);
  QAccessibleInterface* slider = Access(SliderWidget());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("DPI"));
  EXPECT_EQ(ReadValue(), 750);
  EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("750"));
  EXPECT_EQ(slider->valueInterface()->minimumValue().toInt(), limits_.minimum);
  EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), SliderPositionDpi(150, limits_.slider_points));

  auto* stages = window_->GetControlAs<DUI::DPIControl>(kDpiControl);
  QWidget* row = DUI::testing::WidgetOf(stages);
  EXPECT_EQ(Access(row)->text(QAccessible::Name), QStringLiteral("DPI stages"));
  QTest::keyClick(row, Qt::Key_Return);  // edits the selected stage
  auto* editor = row->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->accessibleName(), QStringLiteral("DPI of stage 1"));
  QTest::keyClick(editor, Qt::Key_Escape);
  SetLanguageFolder({});
}

class EverySensorSlider : public DpiSliderTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Open(GetParam()); }
};

// From the lowest value to the highest one arrow step at a time: each step stores the next value the
// slider offers, the handle stands where that value sits, and a click on it changes nothing.
TEST_P(EverySensorSlider, EveryStepStoresTheValueItShows) {
  Show(limits_.minimum);
  int previous = Stored();
  for (int value = Slider()->GetProgress() + 1; value <= Slider()->GetMax(); ++value) {
    Key(Qt::Key_Right);
    ASSERT_EQ(Slider()->GetProgress(), value);
    const int dpi = Stored();
    ASSERT_GT(dpi, previous) << "position " << value << " is a dead step";
    ASSERT_EQ(DpiSliderPosition(GetParam(), dpi), value) << dpi << " is shown elsewhere";
    ASSERT_EQ(ReadValue(), dpi) << "a screen reader hears the DPI the stage shows";
    previous = dpi;
  }
  ClickHandle();
  EXPECT_EQ(Stored(), previous);
}

// A value between the slider's steps (stored before, or typed) or beyond its last point stays while the
// handle is clicked where it shows it.
TEST_P(EverySensorSlider, AClickOnTheHandleKeepsAValueItCannotStepTo) {
  for (int dpi : {limits_.minimum + 10, limits_.typed_maximum}) {
    Show(dpi);
    ClickHandle();
    EXPECT_EQ(Stored(), dpi);
  }
}

std::vector<int> SensorIds() {
  std::vector<int> ids;
  for (const SensorRow& row : SensorRows()) ids.push_back(row.id);
  ids.push_back(77);  // a sensor without a row of its own
  return ids;
}

INSTANTIATE_TEST_SUITE_P(Rows, EverySensorSlider, testing::ValuesIn(SensorIds()),
                         [](const testing::TestParamInfo<int>& row) { return std::to_string(row.param); });

}  // namespace
