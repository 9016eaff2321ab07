// The lighting page over a real store and its real widgets (offscreen): what each effect shows, where a
// colour goes, the labels, the clamped fields, the palette dialog's cancel and the reset.
#include "features/lighting_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/text.h"
#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dui_testing_p.h"
#include "dui/light_controls.h"
#include "features/page_host.h"
#include "features/page_ids.h"
#include "session/device_session.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "store/config_store.h"
#include "test_support/temp_dir.h"
#include "ui/recording_host.h"

namespace {

using namespace page_ids;

// A window holding only the lighting page, routing its notifications to it as the main window does.
class PageWindow : public DUI::MDialog {
 public:
  // The page is held by reference, so it must outlive this window; the fixture below declares
  // page_ before window_ for that.
  explicit PageWindow(LightingPage& page) : page_(page) {}
  // What the library reports for a control (the sliders' drag and release, the palette's release).
  DUI::LResult Notify(int id, int code, std::int64_t value) { return OnMessage(id, code, value); }

 protected:
  // The controls are built into this window first and placed second, since Layout has nothing to
  // move until Build has run.
  void InitUI() override {
    page_.Build(*this, nullptr, labels_);
    page_.Layout(1100, 640);
  }
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override {
    // Both ends of the id range are included; an id outside it, such as 196 or 234, gets the plain
    // dialog handling instead of the page's.
    if (id >= 197 && id <= 233) return page_.OnMessage(id, code, value);
    return MDialog::OnMessage(id, code, value);
  }

 private:
  LightingPage& page_;
  LabelTable labels_;
};

// Each test gets a fresh store in its own temporary folder and a host that records what the page
// asks for. Tests call Open first, since the helpers that reach controls go through window_, which
// is null until then.
class LightingPageTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
    SetCurrentLanguageId(kLanguageEnglish);
    std::filesystem::create_directories(dir_.path() / "db");
    ASSERT_TRUE(host_.store.OpenForModel(Utf8ToWide(dir_.path().string()), u"M"));
    ProfileInfo info;
    info.name = u"Profile 1";
    ASSERT_EQ(host_.store.AddProfile(info), 1);
    // The id must match the profile just added, because the helpers and checks below read the
    // light records of profile 1.
    host_.state.current_profile = 1;
  }
  void TearDown() override {
    // A test that stopped before Open has no window. Otherwise it is taken down here, while the
    // page and the store it shows still exist.
    if (window_) window_->DestroyWindow();
  }
  // The page for a model whose device file enables these zones (light_1 .. light_6).
  void Open(std::array<bool, 6> zones = {true, true, true, true, true, true}) {
    // The zones are set before the window is created and the page refreshed, so that the effect
    // list and the light records come out for this model.
    host_.state.description.light_zones = zones;
    window_ = std::make_unique<PageWindow>(page_);
    ASSERT_TRUE(window_->Create(nullptr, u"LightingPageTest", 0x96000000u, 0, DUI::Rect{0, 0, 1100, 640}));
    window_->ShowWindow(DUI::SW_SHOW);
    page_.Refresh();
    DUI::testing::Pump();
  }
  template <class T = DUI::MControl>
  T* Get(int id) {
    // Callers use the result unchecked, so the id must belong to a control that exists and is a T;
    // a hidden control still qualifies.
    return window_->GetControlAs<T>(id);
  }
  bool Shown(int id) { return Get(id)->IsVisible(); }
  void Pick(int mode) {
    auto* effects = Get<DUI::MComboBox>(kLightEffect);
    // The mode is the item's data, not its place in the list, so it is turned into an index before
    // choosing.
    DUI::testing::ChooseItem(effects, effects->FindData(mode));
  }
  LightEffect Light(int mode) {
    LightEffect record;
    // The record comes from the store, not from the widgets, so it proves what was saved. If it is
    // missing the test fails but goes on with a default record.
    EXPECT_TRUE(host_.store.GetLight(1, mode, record));
    return record;
  }
  void Type(int field, const char* text) {
    DUI::testing::TypeAndCommit(Get<DUI::MEdit>(field), QString::fromUtf8(text));
  }
  int Writes() {
    int n = 0;
    // The comparison adds 1 for a lighting write and 0 for other tasks. Picking an effect counts
    // too, so tests compare with a count taken just before the step they check.
    for (int code : host_.tasks) n += code == static_cast<int>(DeviceTask::WriteLighting);
    return n;
  }

  // Members are destroyed in reverse order: the window, the page it refers to, the host with the
  // open store, and last the folder holding the store's files.
  TempDir dir_;
  RecordingHost host_;
  LightingPage page_{host_};
  std::unique_ptr<PageWindow> window_;
};

TEST_F(LightingPageTest, AModelWithOnlyTheLastZoneGetsOneEffectAndNoControls) {
  Open({false, false, false, false, false, true});
  LightEffectList lights;
  // SetUp adds no light records, so the one found here was made by opening the page.
  ASSERT_EQ(host_.store.ListLights(1, lights), 1);
  EXPECT_EQ(lights[0]->mode, 0);
  auto* effects = Get<DUI::MComboBox>(kLightEffect);
  ASSERT_EQ(effects->GetCount(), 1);
  EXPECT_EQ(effects->GetItemText(0), GetLanText(285));
  for (int id : {kBrightness, kSpeed, kColourSlot0, kPalette, kRed}) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(LightingPageTest, EachEffectShowsTheControlsItOffers) {
  Open();
  struct Case {
    int mode;
    bool brightness, speed, colour_slots, panel;
  };
  for (const Case& c : {Case{1, true, true, false, false}, Case{2, true, true, true, true},
                        Case{3, true, false, false, true}, Case{0, false, false, false, false}}) {
    SCOPED_TRACE(c.mode);
    Pick(c.mode);
    // The stored mode and the one in the host's shared state must change together.
    EXPECT_EQ(host_.store.GetActiveLightMode(1), c.mode);
    EXPECT_EQ(host_.state.light_mode.load(), c.mode);
    EXPECT_EQ(Shown(kBrightness), c.brightness);
    EXPECT_EQ(Shown(kSpeed), c.speed);
    EXPECT_EQ(Shown(kColourSlot0 + 6), c.colour_slots);
    EXPECT_EQ(Shown(kPalette) && Shown(kRed), c.panel);
  }
  EXPECT_EQ(Writes(), 4) << "every pick sends the effect";
}

TEST_F(LightingPageTest, AColourGoesIntoTheSelectedSlotOnlyForEffectsWithSlots) {
  Open();
  Pick(3);  // steady: one colour
  // Red sits in the lowest byte. Steady starts at 255, pure red; the 0 clears it, then green held
  // to 255 gives 255 * 256 = 65280, or 0x00FF00.
  Type(kRed, "0");
  Type(kGreen, "300");  // kept inside 0 ... 255
  EXPECT_EQ(Get<DUI::NumberEdit>(kGreen)->GetValue(), 255);
  LightEffect steady = Light(3);
  EXPECT_EQ(steady.color_value1, 0x00FF00);
  EXPECT_EQ(steady.color_value2, 65280) << "the other colours stay the defaults";
  EXPECT_EQ(steady.color_value3, 16711680);

  Pick(2);  // breathing: seven slots, the second one chosen, then green from the palette
  DUI::testing::Click(Get(kColourSlot0 + 1));
  EXPECT_TRUE(Get<DUI::CColorButton>(kColourSlot0 + 1)->GetCheck());
  EXPECT_FALSE(Get<DUI::CColorButton>(kColourSlot0)->GetCheck());
  // Counted after the slot click, so the one extra write below belongs to the palette release
  // alone.
  const int writes = Writes();
  window_->Notify(kPalette, DUI::kNotifyClick, 0x00AA00);  // the palette released on a green
  LightEffect breathing = Light(2);
  EXPECT_EQ(breathing.color_value2, 0x00AA00);
  EXPECT_EQ(breathing.color_value1, 255) << "the first slot's colour is copied back as it is";
  EXPECT_EQ(Get<DUI::CColorButton>(kColourSlot0 + 1)->GetColor(), 0x00AA00);
  EXPECT_EQ(Get<DUI::NumberEdit>(kGreen)->GetValue(), 0xAA);
  EXPECT_EQ(Writes(), writes + 1);
}

TEST_F(LightingPageTest, TheSelectedSlotOpensThePaletteAndCancellingChangesNothing) {
  Open();
  Pick(2);
  const LightEffect before = Light(2);
  const int writes = Writes();
  // No picked_colour has been set yet, so the host answers as a cancelled dialog. It is still
  // asked with the slot's present colour.
  DUI::testing::Click(Get(kColourSlot0));  // already selected: the palette dialog
  EXPECT_EQ(host_.asked_colour, 255);
  EXPECT_EQ(Light(2).color_value1, before.color_value1);
  EXPECT_EQ(Writes(), writes);

  host_.picked_colour = 0x123456;
  DUI::testing::Click(Get(kColourSlot0));
  EXPECT_EQ(Light(2).color_value1, 0x123456);
  EXPECT_EQ(Writes(), writes + 1);
}

TEST_F(LightingPageTest, LabelsFollowTheSlidersAndTheReleaseStores) {
  Open();
  LightEffect bright = Light(1);
  bright.brightness = 7;  // beyond the slider: still full brightness
  ASSERT_TRUE(host_.store.UpdateLight(1, bright));
  // The record was changed behind the page's back, so the label follows only after a refresh. That
  // refresh must not write the limited value back: the 7 is still stored further down.
  page_.Refresh();
  EXPECT_EQ(Get(kLabelBase + 501)->GetTitle(), u"Brightness: 100%");

  window_->Notify(kBrightness, 1, 1);  // dragging
  EXPECT_EQ(Get(kLabelBase + 501)->GetTitle(), u"Brightness: 25%");
  EXPECT_EQ(Light(1).brightness, 7) << "dragging stores nothing";
  window_->Notify(kBrightness, DUI::kNotifyClick, 3);
  EXPECT_EQ(Light(1).brightness, 3);
  window_->Notify(kSpeed, 1, 4);
  // While dragging, the label has a full-width colon and no blank; after the release it has a
  // plain colon and a blank. Both forms are checked exactly.
  EXPECT_EQ(Get(kLabelBase + 502)->GetTitle(), u"Speed\uFF1A4");
  window_->Notify(kSpeed, DUI::kNotifyClick, 4);
  EXPECT_EQ(Get(kLabelBase + 502)->GetTitle(), u"Speed: 4");
  EXPECT_EQ(Light(1).speed, 4);
}

TEST_F(LightingPageTest, TheResetAsksFirstThenRestoresEveryProfilesDefaults) {
  Open();
  ProfileInfo info;
  ASSERT_EQ(host_.store.AddProfile(info), 2);
  // Profile 2 is given records by hand; without them the count of 0 at the end would hold even if
  // the reset never touched it.
  AddDefaultLightRecords(host_.store, 2, {true, true, true, true, true, true});
  Pick(3);
  // Blue is the third byte, so the colour becomes 255 + 200 * 65536 = 13107455, which tells a kept
  // change from the default 255.
  Type(kBlue, "200");
  host_.box_answer = DUI::kDoCancel;
  DUI::testing::Click(Get(kLightingReset));
  EXPECT_EQ(host_.boxes.back(), (std::pair{276, 275}));
  EXPECT_NE(Light(3).color_value1, 255) << "declined: nothing changes";

  host_.box_answer = DUI::kDoOK;
  // Emptied so that the comparison at the end sees the reset's tasks alone: one read of the
  // lighting and no write.
  host_.tasks.clear();
  DUI::testing::Click(Get(kLightingReset));
  EXPECT_EQ(Light(3).color_value1, 255);
  EXPECT_EQ(host_.store.CountLights(1), 6);
  EXPECT_EQ(host_.store.CountLights(2), 0) << "other profiles get theirs when they are shown";
  EXPECT_EQ(host_.tasks, (std::vector<int>{static_cast<int>(DeviceTask::ReadLighting)}));
}

}  // namespace
