// Paints every registered class once, with sample content, to catch crashes in drawing code. With
// KORVANE_DUI_SHEET=<file.png> in the environment the sheet is also saved for a look by eye.
#include <QImage>
#include <cstdlib>

#include "base/text.h"
#include "dui_fixture.h"

using namespace DUI;
using DUI::testing::Pump;
using DUI::testing::WidgetOf;

namespace {

// Sample content so that each class draws its interesting parts.
void Fill(MControl* c) {
  c->SetTitle(u"Sample");
  // The first matching branch wins, and dynamic_cast also matches base classes. A class derived
  // from another one in this chain must be tested before its base, or it gets the base's content.
  if (auto* tabs = dynamic_cast<MTabCtrl*>(c)) {
    tabs->InsertItem(1, u"Home", u"icon\\tab_home.png", nullptr);
    tabs->InsertItem(2, u"Buttons", {}, nullptr);
    tabs->InsertItem(3, u"DPI", {}, nullptr);
    tabs->SetSelectItem(1);
  } else if (auto* list = dynamic_cast<CDeviceList*>(c)) {
    list->AddDevice(u"Wired mouse", 11, {});
    list->AddDevice(u"Wireless mouse", 12, {});
    // Type 12 becomes the connected device with a low battery while type 11 keeps its initial
    // state, so two different cards are drawn.
    list->SetDeviceState(12, 1, 1);
    list->SetDeviceVersion(12, 0x102);
    list->SetDeviceBattery(12, 15, kBatteryDischarging);
    list->SetSelectDevice(12);
  } else if (auto* st = dynamic_cast<CDeviceState*>(c)) {
    st->SetState(2);
  } else if (auto* bat = dynamic_cast<BatteryCtrl*>(c)) {
    bat->SetBatteryInfo(kBatteryCharging, 60);
  } else if (auto* dpi = dynamic_cast<DPIControl*>(c)) {
    const int colours[] = {255, 65280, 16711680, 65535};
    // The shift doubles the value at each step: 400, 800, 1600, 3200.
    for (int i = 0; i < 4; ++i) dpi->AddItem(400 << i, colours[i]);
    dpi->SetCurSel(1);
  } else if (auto* slider = dynamic_cast<DPISlider*>(c)) {
    slider->SetScale(520, 0);
    slider->SetDPIDesc(u"50", u"26000");
    slider->SetProgress(32);
  } else if (auto* slider2 = dynamic_cast<SliderControl*>(c)) {
    slider2->SetRange(0, 4);
    slider2->SetValue(3);
  } else if (auto* rate = dynamic_cast<ReporteCtrl*>(c)) {
    rate->AddItem(u"125Hz", 8);
    rate->AddItem(u"1000Hz", 1);
    rate->SetCurSel(1);
  } else if (auto* bar = dynamic_cast<MProgress*>(c)) {
    bar->SetPos(60);
    // The MProgress cast matches MProgress2 as well, so the class name decides: MProgress2 is
    // painted running and the plain bar standing still.
    bar->SetRunning(c->GetClassName() == u"MProgress2");
  } else if (auto* combo = dynamic_cast<MComboBox*>(c)) {
    combo->AddItem(u"1000 Hz", 1);
    combo->SetCurSel(0);
  } else if (auto* rec = dynamic_cast<CRecordList*>(c)) {
    rec->AddEvent({u"\u2193  A", 2, 65, 0});
    rec->AddEvent({u"120 ms", 1, 120, 1});
    rec->AddEvent({u"\u2191  A", 3, 65, 2});
    rec->SetCurSel(1);
  } else if (auto* list_box = dynamic_cast<DListBox*>(c)) {
    list_box->AddItem(u"Left button", 0);
    list_box->AddItem(u"Right button", 1);
    list_box->SetItemDesc(1, u"Ctrl + C");
    list_box->SetCurSel(0);
  } else if (auto* mouse = dynamic_cast<MouseCtrl*>(c)) {
    // Both label boxes end within 276 by 80, which fits the 284 by 100 control in a sheet cell and
    // the 300 by 95 one in the regions test.
    mouse->AddKey({0, u"Left", Rect{4, 10, 74, 30}, kCalloutRight, 40, false});
    mouse->AddKey({4, u"Forward", Rect{200, 60, 276, 80}, kCalloutLeft, 50, true});
    mouse->SetSelectKey(0);
  } else if (auto* key = dynamic_cast<MouseKeyCtrl*>(c)) {
    key->SetDashed(true);
    key->SetSelected(true);
  } else if (auto* swatch = dynamic_cast<CColorButton*>(c)) {
    swatch->SetColor(65280);
    swatch->SetCheck(true);
  } else if (auto* check = dynamic_cast<CCheckButton*>(c)) {
    check->SetCheck(true);
  }
}

TEST_F(DuiTest, EveryClassPaintsEnabledAndDisabled) {
  RecordingDialog sheet;
  const std::vector<std::u16string> classes = RegisteredControlClasses();
  const int columns = 4, cell_w = 300, cell_h = 130;
  // Rounds up so that a partly filled last row still gets space: 9 classes in 4 columns give (9 +
  // 3) / 4 = 3 rows. The window is twice that high, with the enabled set above the disabled one.
  const int rows = (static_cast<int>(classes.size()) + columns - 1) / columns;
  ASSERT_TRUE(sheet.Create(nullptr, u"Sheet", WS_POPUP | WS_VISIBLE, 0,
                           Rect{0, 0, columns * cell_w, rows * cell_h * 2}));
  sheet.SetBkColor(0xFF1B1C20, 0xFF1B1C20);
  int id = 1000;
  for (int disabled = 0; disabled < 2; ++disabled) {
    for (size_t i = 0; i < classes.size(); ++i) {
      const int x = static_cast<int>(i % columns) * cell_w;
      // With 3 rows, class 5 of the disabled pass is in column 1 and row 1 + 3 = 4, so its cell
      // starts at x = 300, y = 520.
      const int y = (static_cast<int>(i / columns) + disabled * rows) * cell_h;
      sheet.CreateControl(u"MText", id++, Rect{x + 8, y + 2, x + cell_w - 8, y + 20}, classes[i])
          ->SetTextColor(0xFF9A9CA3);
      MControl* c =
          sheet.CreateControl(classes[i], id++, Rect{x + 8, y + 22, x + cell_w - 8, y + cell_h - 8});
      Fill(c);
      c->SetEnabled(disabled == 0);
    }
  }
  Pump(20);
  // grab() renders the dialog and its child widgets, which is what runs the drawing code under
  // test. The image is only checked for being non-null; how it looks is left to the saved file.
  const QImage image = WidgetOf(&sheet)->grab().toImage();
  EXPECT_FALSE(image.isNull());
  if (const char* path = std::getenv("KORVANE_DUI_SHEET")) {
    EXPECT_TRUE(image.save(QString::fromUtf8(path)));
  }
  sheet.DestroyWindow();
}

// The main window's arrangement at its real sizes: a vertical tab bar, the device list, the caption's
// state and battery, and the DPI page row.
TEST_F(DuiTest, MainWindowRegionsPaintAtTheirSizes) {
  RecordingDialog window;
  ASSERT_TRUE(window.Create(nullptr, u"Regions", WS_POPUP | WS_VISIBLE, 0, Rect{0, 0, 1000, 620}));
  window.SetBkColor(0xFF1B1C20, 0xFF1B1C20);
  auto* tabs = window.CreateControlAs<MTabCtrl>(u"MTabCtrl", 48, Rect{1, 120, 191, 480});
  const char16_t* names[] = {u"Home", u"Buttons", u"DPI", u"Macro", u"Lighting", u"Device"};
  for (int i = 0; i < 6; ++i) tabs->InsertItem(i + 1, names[i], {}, nullptr);
  // The argument is an index, not an item id: index 2 is DPI, whose id is 3.
  tabs->SetSelectItem(2);
  auto* state = window.CreateControlAs<CDeviceState>(u"CDeviceState", 44, Rect{25, 10, 225, 40}, u"Wireless");
  state->SetState(2);
  window.CreateControlAs<BatteryCtrl>(u"BatteryCtrl", 43, Rect{870, 50, 965, 80})
      ->SetBatteryInfo(kBatteryDischarging, 15);
  auto* list = window.CreateControlAs<CDeviceList>(u"CDeviceList", 57, Rect{220, 80, 980, 330});
  // Fill suits the controls that need only sample content. The tab bar, state and battery above
  // are set by hand because Fill would replace their names and values.
  Fill(list);
  auto* dpi = window.CreateControlAs<DPIControl>(u"DPIControl", 116, Rect{220, 360, 820, 450});
  Fill(dpi);
  Fill(window.CreateControl(u"DPISlider", 117, Rect{220, 470, 820, 510}));
  Fill(window.CreateControl(u"MouseCtrl", 108, Rect{220, 520, 520, 615}));
  Pump(20);
  const QImage image = WidgetOf(&window)->grab().toImage();
  EXPECT_FALSE(image.isNull());
  // This picture has its own variable, so either image can be saved without the other.
  if (const char* path = std::getenv("KORVANE_DUI_REGIONS")) {
    EXPECT_TRUE(image.save(QString::fromUtf8(path)));
  }
  window.DestroyWindow();
}

}  // namespace
