// The main window's custom controls: tab bar and pages, device list, connection state, battery, the DPI
// page's controls and the looks that have their own class.
#include <QLineEdit>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "dui_fixture.h"
#include "test_support/temp_dir.h"

using namespace DUI;
using DUI::testing::Click;
using DUI::testing::Pump;
using DUI::testing::WidgetOf;

namespace {

// Fixture with a visible dialog whose record of notifications the tests compare. The helpers send
// Qt events directly to a control's widget, with points relative to that widget.
class ShellControlsTest : public DuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.CreateDefault());
    dlg_.ShowWindow(SW_SHOWNORMAL);
  }
  void TearDown() override {
    dlg_.DestroyWindow();
    DuiTest::TearDown();
  }
  void ClickAt(const MControl* c, QPoint at, bool twice = false) {
    QWidget* w = WidgetOf(c);
    // A fatal failure in a helper returns from the helper only; it keeps a null widget from
    // reaching QTest, but the calling test goes on.
    ASSERT_NE(w, nullptr);
    if (twice)
      QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(w, Qt::LeftButton, {}, at);
  }
  void Key(const MControl* c, Qt::Key key) {
    QWidget* w = WidgetOf(c);
    // Gives the control the focus first, as tabbing to it would, and then sends the key to its
    // widget.
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, key);
  }
  RecordingDialog dlg_;
};

TEST_F(ShellControlsTest, TabBarShowsThePageOfTheChosenItemAndReportsItsIndex) {
  auto* tabs = dlg_.CreateControlAs<MTabCtrl>(u"MTabCtrl", 48, Rect{0, 0, 190, 360});
  ASSERT_NE(tabs, nullptr);
  // The last id is 7 rather than 4, so that ids and indexes cannot be mistaken for each other:
  // index 3 holds id 7.
  const int ids[] = {1, 2, 3, 7};
  std::vector<MControl*> pages;
  for (int id : ids) {
    pages.push_back(dlg_.CreateControl(u"MTabLayout", 48 + id, Rect{200, 0, 400, 300}));
    EXPECT_EQ(tabs->InsertItem(id, u"Page", u"icon\\tab_home.png", pages.back()),
              static_cast<int>(pages.size()) - 1);
  }
  ASSERT_NE(dynamic_cast<CArea*>(pages[0]), nullptr) << "a page is a container";
  EXPECT_TRUE(tabs->SetSelectItem(1));
  EXPECT_FALSE(tabs->SetSelectItem(4));
  EXPECT_EQ(tabs->GetSelectItem(), 1) << "an index out of range changes nothing";
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->IsVisible(), i == 1) << i;
  EXPECT_EQ(tabs->GetItemID(3), 7);
  EXPECT_EQ(tabs->GetItemID(4), -1);
  EXPECT_EQ(tabs->FindItem(7), 3);
  EXPECT_TRUE(dlg_.notifications.empty()) << "programmatic selection does not notify";

  // The third item spans y 120 to 180, so y = 150 is its middle. Key Down then moves on to index
  // 3, and the value reported is that index, not the item's id 7.
  ClickAt(tabs, QPoint(90, 60 * 2 + 30));  // the third item (items are 60 high in a 360 bar)
  Key(tabs, Qt::Key_Down);
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{48, kNotifyClick, 2}, {48, kNotifyClick, 3}}));
  EXPECT_TRUE(pages[3]->IsVisible());
  EXPECT_FALSE(pages[2]->IsVisible());
  EXPECT_TRUE(tabs->SetItemText(0, u"Home"));
  EXPECT_EQ(tabs->GetItemText(0), u"Home");
}

TEST_F(ShellControlsTest, DeviceListKeepsStatesPerConnectionAndChoosesASelection) {
  auto* list = dlg_.CreateControlAs<CDeviceList>(u"CDeviceList", 57, Rect{0, 0, 700, 260});
  ASSERT_NE(list, nullptr);
  list->AddDevice(u"M1", 11, u"device\\m1.png");
  list->AddDevice(u"M2", 12, u"device\\m2.png");
  list->AddDevice(u"M3", 101, {});
  EXPECT_EQ(list->GetOnlineDevCount(), 0);
  // The arguments are device type, connection mode and state. Mode 1 sets wireless_state and
  // leaves cable_state at 0; mode 2 is refused.
  EXPECT_TRUE(list->SetDeviceState(12, 1, 1));
  EXPECT_FALSE(list->SetDeviceState(99, 0, 1)) << "a type not listed";
  EXPECT_FALSE(list->SetDeviceState(11, 2, 1)) << "no such connection mode";
  EXPECT_TRUE(list->SetDeviceVersion(12, 0x102));
  EXPECT_TRUE(list->SetDeviceBattery(12, 140, kBatteryCharging));
  DeviceListItem item;
  ASSERT_TRUE(list->GetDevice(1, &item));
  EXPECT_EQ(item.wireless_state, 1);
  EXPECT_EQ(item.cable_state, 0);
  EXPECT_EQ(item.version, 0x102);
  EXPECT_EQ(item.battery_level, 100) << "clamped";
  EXPECT_FALSE(list->GetDevice(3, &item));
  EXPECT_EQ(list->GetOnlineDevCount(), 1);

  struct Case {
    int wanted;
    // A listed type is selected even when offline, as 11 and 101 are here. Only an absent type
    // falls back, first to an online device and, as tested further down, to the first entry when
    // none is online.
    int selected;
  } cases[] = {{11, 11}, {101, 101}, {55, 12} /* absent: the first online one */};
  for (const Case& c : cases) {
    list->SetSelectDevice(c.wanted);
    EXPECT_EQ(list->GetSelectDevice(), c.selected) << c.wanted;
  }
  list->SetAllDeviceState(0);
  EXPECT_EQ(list->GetOnlineDevCount(), 0);
  list->SetSelectDevice(55);
  EXPECT_EQ(list->GetSelectDevice(), 11) << "nothing online: the first entry";
  list->ClearSelect();
  EXPECT_EQ(list->GetSelectDevice(), 0);

  // Three cards share the 700 px width, so x = 350 is in the second one, M2. The notification
  // carries the device type 12, not the card's index 1.
  ClickAt(list, QPoint(350, 130));  // the middle card
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{57, kNotifyClick, 12}}));
  EXPECT_EQ(list->GetSelectDevice(), 12);
  list->ClearList();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetSelectDevice(), 0);
}

// The model's vector drawing is rendered off the UI thread: the first paint shows a placeholder, and the
// card repaints itself with the drawing, cropped to what it draws, once the render lands.
TEST_F(ShellControlsTest, DeviceListPaintsAPlaceholderUntilTheDrawingIsRendered) {
  TempDir skins;
  std::filesystem::create_directories(skins.path() / "device");
  // A red bar in a wide transparent margin: cropped, it fills the picture's whole height.
  WriteFileAtomic(skins.path() / "device" / "pic.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                  "<rect x='20' y='10' width='40' height='80' fill='#ff0000'/></svg>");
  // The folder is set on Manager and not on this dialog, so it outlives the control and is reset
  // at the end of the test.
  Manager::SetSkinFolder(skins.path());
  auto* list = dlg_.CreateControlAs<CDeviceList>(u"CDeviceList", 57, Rect{0, 0, 700, 260});
  ASSERT_NE(list, nullptr);
  // The name asked for is pic_list.png, while the folder holds only pic.svg: the list has to find
  // the drawing from the picture's name.
  list->AddDevice(u"Pic", 11, u"device\\pic_list.png");
  list->SetDeviceState(11, 0, 1);
  // The one card's picture area: centred, 16 px inside the card, 55 % of its height.
  const QPoint centre(350, 17 + 63);
  // The picture is 2 * 63 = 126 px high. Uncropped, the drawing's top margin of 10 % would leave
  // about 12 px empty there, so red at 4 px proves the crop.
  const QPoint near_top(350, 17 + 4);
  auto red = [](const QImage& image, QPoint at) {
    const QRgb c = image.pixel(at);
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
  };
  QWidget* widget = WidgetOf(list);
  // This grab is also the first paint, and no events are pumped before its result is checked, so a
  // finished drawing here would mean that painting had waited for it.
  EXPECT_FALSE(red(widget->grab().toImage(), centre)) << "the first paint does not wait for the render";
  ASSERT_TRUE(DUI::testing::PumpUntil([&] { return red(widget->grab().toImage(), centre); }));
  EXPECT_TRUE(red(widget->grab().toImage(), near_top)) << "cropped to the drawing";
  // The bar is 40 by 80, half as wide as high. At 126 px high it is 63 px wide and reaches about
  // 31 px from the centre, so 50 px to the side must not be red.
  EXPECT_FALSE(red(widget->grab().toImage(), centre + QPoint(50, 0))) << "its aspect kept";
  Manager::SetSkinFolder({});
}

TEST_F(ShellControlsTest, BatteryAnimatesOnlyWhileCharging) {
  auto* battery = dlg_.CreateControlAs<BatteryCtrl>(u"BatteryCtrl", 43, Rect{0, 0, 95, 30});
  ASSERT_NE(battery, nullptr);
  battery->SetBatteryInfo(kBatteryDischarging, 250);
  EXPECT_EQ(battery->GetBatteryLevel(), 100);
  EXPECT_FALSE(DUI::testing::AnimationTimerActive(&dlg_));
  battery->SetBatteryInfo(kBatteryCharging, 40);
  EXPECT_TRUE(DUI::testing::AnimationTimerActive(&dlg_));
  // Leaving the charging state has to stop the timer that the call before started. The level is
  // clamped at both ends: 250 became 100 and -5 becomes 0.
  battery->SetBatteryInfo(kBatteryNone, -5);
  EXPECT_EQ(battery->GetBatteryLevel(), 0);
  EXPECT_EQ(battery->GetBatteryState(), kBatteryNone);
  EXPECT_FALSE(DUI::testing::AnimationTimerActive(&dlg_));
}

TEST_F(ShellControlsTest, DpiStagesReportSelectionColourAndTypedValues) {
  auto* dpi = dlg_.CreateControlAs<DPIControl>(u"DPIControl", 116, Rect{0, 0, 330, 90});
  ASSERT_NE(dpi, nullptr);
  const int values[] = {400, 800, 1600};
  for (int v : values) dpi->AddItem(v, 255);
  EXPECT_TRUE(dpi->SetItemColor(2, 16711680));
  EXPECT_FALSE(dpi->SetItemValue(3, 100));
  EXPECT_EQ(dpi->GetItemColor(2), 16711680);
  EXPECT_EQ(dpi->GetItemValue(-1), -1);
  EXPECT_TRUE(dpi->SetCurSel(0));
  EXPECT_FALSE(dpi->SetCurSel(3));
  // Cards are 103 wide with 10 between them: card 1 spans 113..216; its dot is at the top.
  ClickAt(dpi, QPoint(164, 60));
  // The same card answers differently by height: y = 60 selects it, while y = 17 hits the dot and
  // asks for a colour. The Right key moves on to card 2 and has a code of its own, so the owner
  // can tell it from a click.
  ClickAt(dpi, QPoint(164, 17));
  Key(dpi, Qt::Key_Right);
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{116, kNotifyClick, 1},
                                                           {116, DPIControl::kNotifyColor, 1},
                                                           {116, DPIControl::kNotifySelectKey, 2}}));
  EXPECT_EQ(dpi->GetCurSel(), 2);

  dlg_.notifications.clear();
  ClickAt(dpi, QPoint(164, 50), true);
  ASSERT_TRUE(dpi->IsEditing());
  auto* editor = WidgetOf(dpi)->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  // The letter is dropped, so "12x5" is reported as 125. The notification carries the value and
  // not the card, which is why GetEditItem must still return 1 after the editor has closed.
  QTest::keyClicks(editor, QStringLiteral("12x5"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(dpi->IsEditing());
  EXPECT_EQ(dpi->GetEditItem(), 1);
  EXPECT_EQ(dpi->GetItemValue(1), 800) << "the owner decides the stored value";
  ASSERT_FALSE(dlg_.notifications.empty());
  EXPECT_EQ(dlg_.notifications.back(), (Notification{116, DPIControl::kNotifyValue, 125}));

  dlg_.notifications.clear();
  ClickAt(dpi, QPoint(270, 50), true);
  // The pointer found during the first edit is used again, which relies on the control keeping one
  // editor widget for its cards.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(dpi->IsEditing());
  ClickAt(dpi, QPoint(270, 50), true);
  // The UI thread is blocked in join(), so EndEdit must not wait for it; the edit is checked as
  // closed only after Pump. Nothing was typed this time, yet the commit still reports a value.
  std::thread([&] { dpi->EndEdit(); }).join();  // as ClosePopups does, from any thread
  Pump();
  EXPECT_FALSE(dpi->IsEditing());
  std::vector<int> codes;
  for (const Notification& n : dlg_.notifications) codes.push_back(n.code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), DPIControl::kNotifyValue), 1)
      << "Escape reports nothing, EndEdit commits";
  dpi->ClearList();
  EXPECT_EQ(dpi->GetCount(), 0);
  EXPECT_EQ(dpi->GetCurSel(), -1);
}

TEST_F(ShellControlsTest, SlidersReportEveryStepAndTheEndOfADrag) {
  auto* slider = dlg_.CreateControlAs<DPISlider>(u"DPISlider", 117, Rect{0, 0, 220, 40});
  ASSERT_NE(slider, nullptr);
  // GetMax is points less offset: 202 - 2 = 200. Progress therefore runs from 0 to 200, and 500 is
  // clamped to 200.
  slider->SetScale(202, 2);  // 200 steps from the offset to the last point
  slider->SetDPIDesc(u"50", u"26000");
  EXPECT_EQ(slider->GetPoints(), 202);
  EXPECT_EQ(slider->GetMax(), 200);
  EXPECT_EQ(slider->GetStartOffset(), 2);
  slider->SetProgress(500);
  EXPECT_EQ(slider->GetProgress(), 200) << "clamped";
  QWidget* w = WidgetOf(slider);
  // The track is 200 px wide and starts at x = 10, so one pixel is one step here: x = 10 gives 0
  // and x = 110 gives 100. Changes are reported during the drag, and the release ends it with a
  // click notification.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 14));
  QTest::mouseMove(w, QPoint(110, 14));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(110, 14));
  ASSERT_GE(dlg_.notifications.size(), 2u);
  EXPECT_EQ(dlg_.notifications.front(), (Notification{117, kNotifyChange, 0}));
  EXPECT_EQ(dlg_.notifications.back(), (Notification{117, kNotifyClick, 100}));
  dlg_.notifications.clear();
  Key(slider, Qt::Key_Home);
  Key(slider, Qt::Key_Home);  // already there: nothing
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{117, kNotifyChange, 0}, {117, kNotifyClick, 0}}));
}

// A pixel spans several positions of a long scale: a click on the handle keeps the value, a press a
// little beside it moves the handle there.
TEST_F(ShellControlsTest, AClickOnASlidersHandleKeepsItsValue) {
  auto* slider = dlg_.CreateControlAs<DPISlider>(u"DPISlider", 117, Rect{0, 0, 220, 40});
  ASSERT_NE(slider, nullptr);
  slider->SetScale(640, 2);
  slider->SetProgress(30);
  QWidget* w = WidgetOf(slider);
  // The scale has 638 steps on 200 px, about 3.2 per pixel, so recomputing the value from the
  // clicked pixel could not be relied on to return 30. Only the final click is expected, with no
  // change before it.
  const int handle = 10 + 200 * 30 / 638;  // 19.4: the pixel's own position is 31
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(handle, 14));
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{117, kNotifyClick, 30}}));
  dlg_.notifications.clear();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(handle + 30, 14));
  EXPECT_EQ(dlg_.notifications.front().code, kNotifyChange);
  // The press is 9 + 30 = 39 px along the track, which is 39 * 638 / 200, or about 124.
  EXPECT_GT(slider->GetProgress(), 120);
}

TEST_F(ShellControlsTest, ReportRateEntriesCarryKeys) {
  auto* rate = dlg_.CreateControlAs<ReporteCtrl>(u"ReporteCtrl", 125, Rect{0, 0, 400, 30});
  ASSERT_NE(rate, nullptr);
  const std::pair<const char16_t*, int> entries[] = {
      {u"125Hz", 8}, {u"250Hz", 4}, {u"500Hz", 2}, {u"1000Hz", 1}};
  for (auto& [text, key] : entries) rate->AddItem(text, key);
  EXPECT_TRUE(rate->SelectKey(2));
  EXPECT_EQ(rate->GetCurSel(), 2);
  // A failed SelectKey also clears the earlier selection, so a code without an entry does not
  // leave 500Hz looking chosen.
  EXPECT_FALSE(rate->SelectKey(16));
  EXPECT_EQ(rate->GetCurSel(), -1) << "a stored code the entries lack selects nothing";
  EXPECT_EQ(rate->GetCurKey(), -1);
  // Four entries share 400 px, so x = 350 is in the last one. The notification carries its index
  // 3, while GetCurKey returns its key 1.
  ClickAt(rate, QPoint(350, 15));
  EXPECT_EQ(dlg_.notifications, (std::vector<Notification>{{125, kNotifyClick, 3}}));
  EXPECT_EQ(rate->GetCurKey(), 1);
  EXPECT_EQ(rate->GetItemKey(9), -1);
  rate->ResetContent();
  EXPECT_EQ(rate->GetCount(), 0);
}

TEST_F(ShellControlsTest, VariantClassesAreTheirOwnClassesAndStillClick) {
  const std::pair<const char16_t*, int> buttons[] = {
      {u"MButton2", 1}, {u"MButton3", 2}, {u"CTextButton", 3}, {u"CIconButton", 4}, {u"CHelpButton", 5}};
  // Each class is created by its registered name and must convert to MButton. One click on each,
  // with a tooltip set, adds up to the five notifications expected below.
  for (auto& [name, id] : buttons) {
    auto* b = dlg_.CreateControlAs<MButton>(name, id, Rect{0, 0, 80, 30}, u"Go");
    ASSERT_NE(b, nullptr) << WideToUtf8(name);
    b->SetTooltip(u"help text");
    Click(b);
  }
  EXPECT_EQ(dlg_.notifications.size(), 5u);
  EXPECT_NE(dynamic_cast<CHelpButton*>(dlg_.GetControl(5)), nullptr);
  EXPECT_NE(dlg_.CreateControlAs<CRoundArea>(u"CRoundArea", 6, Rect{0, 0, 50, 50}), nullptr);
  EXPECT_NE(dlg_.CreateControlAs<MProgress2>(u"MProgress2", 7, Rect{0, 0, 50, 10}), nullptr);
  EXPECT_NE(dlg_.CreateControlAs<MComboBox2>(u"MComboBox2", 8, Rect{0, 0, 50, 10}), nullptr);
}

}  // namespace
