/*
 * Each test makes controls on a fresh dialog, changes them as a program or a user would, and
 * compares three views of the result: the control object, the Qt widget that WidgetOf returns for
 * it, and the list of notifications the dialog has recorded. The control object holds the state
 * and can exist without a widget, so several tests check when the widget appears, what it takes
 * over and when it goes. Work that Qt queues takes effect only when Pump runs, so the place of
 * Pump between an action and its check matters. The skin folder is shared by the whole process,
 * unlike the dialog.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <thread>

#include "base/files.h"
#include "base/text.h"
#include "dui/skin_p.h"
#include "dui_fixture.h"
#include "test_support/temp_dir.h"

using namespace DUI;
using DUI::testing::Click;
using DUI::testing::Pump;
using DUI::testing::PumpUntil;
using DUI::testing::WidgetOf;

namespace {

class ControlsTest : public DuiTest {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a dialog
  // without a window.
  void SetUp() override { ASSERT_TRUE(dlg_.CreateDefault()); }
  // The window goes first and the base class pumps afterwards, so events queued by the destruction
  // are delivered while dlg_ still exists.
  void TearDown() override {
    dlg_.DestroyWindow();
    DuiTest::TearDown();
  }
  RecordingDialog dlg_;
};

TEST_F(ControlsTest, EveryCommonClassIsCreatedByNameWithItsIdRectAndText) {
  const char16_t* classes[] = {u"MText",        u"MPicture",     u"CArea",        u"MButton",
                               u"CImageButton", u"CCheckButton", u"CRadioButton", u"MComboBox",
                               u"MEdit",        u"NumberEdit",   u"MProgress",    u"MProgress2"};
  // Each class gets its own id, 100 to 111 for the twelve names, so GetControl has exactly one
  // right answer in every round.
  int id = 100;
  for (const char16_t* name : classes) {
    SCOPED_TRACE(WideToUtf8(name));
    EXPECT_TRUE(IsControlClassRegistered(name));
    MControl* c = dlg_.CreateControl(name, id, Rect{5, 6, 105, 36}, u"Caption");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetID(), id);
    EXPECT_EQ(c->GetClassName(), name);
    EXPECT_EQ(dlg_.GetControl(id), c);
    QWidget* w = WidgetOf(c);
    ASSERT_NE(w, nullptr);
    // Rect holds left, top, right and bottom, while QRect takes a position and a size: {5, 6, 105,
    // 36} becomes 100 wide and 30 high at (5, 6).
    EXPECT_EQ(w->geometry(), QRect(5, 6, 100, 30));
    // A field's title is what it holds, not what it is called: fields take their names from labels.
    const bool field = name == std::u16string_view(u"MComboBox") || name == std::u16string_view(u"MEdit") ||
                       name == std::u16string_view(u"NumberEdit");
    EXPECT_EQ(w->accessibleName(), field ? QString() : QStringLiteral("Caption"));
    ++id;
  }
  // The class name and the C++ type need not match word for word: what counts is whether the
  // object made under that name is of the requested type.
  EXPECT_NE(dlg_.CreateControlAs<MComboBox>(u"MComboBox2", 1, {}), nullptr);
  EXPECT_EQ(dlg_.CreateControlAs<MComboBox>(u"MText", 2, {}), nullptr) << "a mismatching class gives null";
}

// A name that is not registered must not make creation fail. The control keeps the name it was
// asked for, holds a title and a visible flag, and has a widget like the others.
TEST_F(ControlsTest, UnknownClassGivesAPlainWorkingControl) {
  EXPECT_FALSE(IsControlClassRegistered(u"NoSuchCtrl"));
  MControl* c = dlg_.CreateControl(u"NoSuchCtrl", 77, Rect{0, 0, 50, 20}, u"x");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetClassName(), u"NoSuchCtrl");
  c->SetTitle(u"still usable");
  c->SetVisible(false);
  EXPECT_EQ(c->GetTitle(), u"still usable");
  ASSERT_NE(WidgetOf(c), nullptr);
  // isHidden reads the widget's own flag. A check for not being visible would also pass if only
  // the window were hidden.
  EXPECT_TRUE(WidgetOf(c)->isHidden());
  EXPECT_NE(MakeControl(u""), nullptr);
}

// Hidden pages get their widgets when first shown, from the UI thread or a worker, and whatever was
// set meanwhile (or made inside them while hidden) is there then.
TEST_F(ControlsTest, ControlsInsideAHiddenAreaGetTheirWidgetsWhenItIsShown) {
  // The window is shown first, so the hidden page is the only reason for the missing widgets
  // below.
  dlg_.ShowWindow(SW_SHOWNORMAL);
  CArea* page = dlg_.CreateArea(52, Rect{200, 80, 400, 300});
  page->SetVisible(false);
  CArea* group = dlg_.CreateArea(53, Rect{0, 0, 150, 100}, page);
  MControl* label = dlg_.CreateControl(u"MText", 31, Rect{10, 10, 100, 30}, u"DPI", group);
  MControl* hidden = dlg_.CreateControl(u"MText", 32, Rect{10, 40, 100, 60}, u"off", group);
  hidden->SetVisible(false);
  // The title changes while there is no widget to carry it. The widget made later must show
  // "Stage", not the "DPI" given at creation.
  label->SetTitle(u"Stage");
  EXPECT_EQ(WidgetOf(group), nullptr);
  EXPECT_EQ(WidgetOf(label), nullptr);

  // join() ends the worker before the next check, and this thread has run no events yet, so the
  // widget must still be missing. Qt widgets may be created only on the GUI thread, hence the
  // hand-over that Pump completes.
  std::thread([&] { page->SetVisible(true); }).join();
  EXPECT_EQ(WidgetOf(label), nullptr) << "views are made on the UI thread only";
  Pump();
  ASSERT_NE(WidgetOf(label), nullptr);
  EXPECT_EQ(WidgetOf(label)->parentWidget(), WidgetOf(group));
  EXPECT_EQ(WidgetOf(group)->parentWidget(), WidgetOf(page));
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(label))->text(), QStringLiteral("Stage"));
  // The position is relative to the parent area, not to the dialog, so the offsets of page and
  // group do not appear here.
  EXPECT_EQ(WidgetOf(label)->geometry(), QRect(10, 10, 90, 20));
  EXPECT_TRUE(WidgetOf(label)->isVisible());
  EXPECT_EQ(WidgetOf(hidden), nullptr) << "still hidden by its own flag";

  page->SetVisible(false);
  // The page and the group have widgets by now, but a control added while the page is hidden still
  // waits for the next showing.
  MControl* late = dlg_.CreateControl(u"MText", 33, Rect{10, 70, 100, 90}, u"late", group);
  EXPECT_EQ(WidgetOf(late), nullptr);
  // Called on the UI thread this time, so the widget is expected at once, without a Pump in
  // between.
  page->SetVisible(true);
  ASSERT_NE(WidgetOf(late), nullptr) << "made while its page was hidden again";
  EXPECT_EQ(WidgetOf(late)->parentWidget(), WidgetOf(group));
  EXPECT_TRUE(WidgetOf(late)->isVisible());
  hidden->SetVisible(true);
  ASSERT_NE(WidgetOf(hidden), nullptr);
  EXPECT_TRUE(WidgetOf(hidden)->isVisible());
}

TEST_F(ControlsTest, UserActionsReportIdCodeTwoAndTheValue) {
  auto* button = dlg_.CreateControl(u"CImageButton", 38, Rect{0, 0, 30, 30});
  button->SetImage(u"sysbtn_close.png");  // not in any skin: drawn by the theme, still clickable
  auto* check = dlg_.CreateControlAs<CCheckButton>(u"CCheckButton", 40, Rect{0, 40, 120, 60}, u"Wake");
  auto* combo = dlg_.CreateControlAs<MComboBox>(u"MComboBox", 125, Rect{0, 70, 120, 90});
  combo->AddItem(u"125 Hz", 8);
  combo->AddItem(u"1000 Hz", 1);
  dlg_.ShowWindow(SW_SHOWNORMAL);
  Pump();

  // The two clicks on the check box turn it on and then off, which gives the values 1 and 0. The
  // whole list is compared, so a missing, extra or misplaced notification fails too.
  Click(button);
  Click(check);
  Click(check);
  DUI::testing::ChooseItem(combo, 1);
  const std::vector<Notification> expected = {
      {38, kNotifyClick, 0}, {40, kNotifyClick, 1}, {40, kNotifyClick, 0}, {125, kNotifyClick, 1}};
  EXPECT_EQ(dlg_.notifications, expected);
  EXPECT_FALSE(check->GetCheck());
  EXPECT_EQ(combo->GetCurData(), 1);

  dlg_.notifications.clear();
  // The list is empty from here on: neither a click on a disabled button nor the two setter calls
  // may add to it.
  button->SetEnabled(false);
  Click(button);
  check->SetCheck(true);  // programmatic changes never notify
  combo->SetCurSel(0);
  EXPECT_TRUE(dlg_.notifications.empty());
}

TEST_F(ControlsTest, RadioButtonsOfOneGroupExcludeEachOther) {
  CRadioButton* radios[3];
  for (int i = 0; i < 3; ++i) {
    radios[i] =
        dlg_.CreateControlAs<CRadioButton>(u"CRadioButton", 260 + i, Rect{0, 20 * i, 100, 20 * i + 18});
    // The second argument is the value the button stands for: 10, 11 and 12 for the ids 260 to
    // 262. A click reports this value instead of a checked state.
    radios[i]->SetGroup(u"exit_mode", 10 + i);
  }
  auto* other = dlg_.CreateControlAs<CRadioButton>(u"CRadioButton", 270, Rect{0, 80, 100, 98});
  other->SetGroup(u"language", 1);
  other->SetCheck(true);
  dlg_.ShowWindow(SW_SHOWNORMAL);
  radios[0]->SetCheck(true);
  Click(radios[2]);
  Click(radios[2]);  // clicking the checked one keeps it checked
  EXPECT_FALSE(radios[0]->GetCheck());
  EXPECT_TRUE(radios[2]->GetCheck());
  EXPECT_TRUE(other->GetCheck()) << "another group is not touched";
  // The question goes to a button that is not checked: any member answers for its group, here with
  // 12 from radios[2].
  EXPECT_EQ(radios[1]->GetCheckedChoice(), 12);
  // The second click changes nothing but is still reported, so the same entry stands twice. The
  // SetCheck calls above leave no entry.
  EXPECT_EQ(dlg_.notifications,
            (std::vector<Notification>{{262, kNotifyClick, 12}, {262, kNotifyClick, 12}}));
}

TEST_F(ControlsTest, EditsReportEditsAndCommitsAndNumberEditClamps) {
  auto* edit = dlg_.CreateControlAs<MEdit>(u"MEdit", 231, Rect{0, 0, 100, 24});
  auto* number = dlg_.CreateControlAs<NumberEdit>(u"NumberEdit", 116, Rect{0, 30, 100, 54});
  number->SetRange(50, 26000);
  dlg_.ShowWindow(SW_SHOWNORMAL);
  DUI::testing::TypeAndCommit(edit, QStringLiteral("ab"));
  EXPECT_EQ(edit->GetTitle(), u"ab");
  // Each typed character gives one change, so "ab" gives two, and the commit adds one click. For a
  // plain edit the value is 0 in all three.
  EXPECT_EQ(
      dlg_.notifications,
      (std::vector<Notification>{{231, kNotifyChange, 0}, {231, kNotifyChange, 0}, {231, kNotifyClick, 0}}));
  // 99999 is above the range and becomes 26000, 7 is below it and becomes 50, the x in 12x3 is
  // dropped and leaves 123, and 1600 passes unchanged.
  struct Case {
    const char* typed;
    int value;
  } cases[] = {{"99999", 26000}, {"12x3", 123}, {"7", 50}, {"1600", 1600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dlg_.notifications.clear();
    DUI::testing::TypeAndCommit(number, QString::fromLatin1(c.typed));
    ASSERT_FALSE(dlg_.notifications.empty());
    // Only the last entry is compared, because the changes reported during typing come before the
    // commit, and it is the commit that carries the clamped value.
    EXPECT_EQ(dlg_.notifications.back(), (Notification{116, kNotifyClick, c.value}));
    EXPECT_EQ(number->GetValue(), c.value);
    // The field's text must be rewritten as well, so that the user sees the value that was taken
    // and not the one typed.
    EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(number))->text(), QString::number(c.value));
  }
}

TEST_F(ControlsTest, ComboBoxItemsCarryTheirData) {
  auto* combo = dlg_.CreateControlAs<MComboBox>(u"MComboBox", 1, Rect{0, 0, 100, 24});
  EXPECT_EQ(combo->GetCurSel(), -1);
  // -1 also stands for "no item" in the data, so an item whose own data is -1 could not be told
  // from an empty selection by GetCurData. GetCurSel tells them apart.
  EXPECT_EQ(combo->GetCurData(), -1) << "nothing selected";
  EXPECT_EQ(combo->AddItem(u"one", 1), 0);
  EXPECT_EQ(combo->AddItem(u"three", 3), 1);
  EXPECT_TRUE(combo->SelectData(3));
  // The selection follows the item and not the index: "three" was selected at index 1 and moves to
  // 2 when "zero" goes in at the front.
  EXPECT_EQ(combo->InsertItem(0, u"zero", 0), 0);
  EXPECT_EQ(combo->GetCurData(), 3) << "inserting before keeps the selected item selected";
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_FALSE(combo->SelectData(42));
  EXPECT_EQ(combo->GetCurData(), 3) << "a failed SelectData keeps the selection";
  EXPECT_TRUE(combo->SetItemText(1, u"uno"));
  EXPECT_FALSE(combo->SetItemText(5, u"x"));
  // With three items the valid indexes are 0 to 2. A bad index is refused with false, an empty
  // text or -1, and the selection stays as it was.
  EXPECT_FALSE(combo->SetCurSel(3));
  EXPECT_EQ(combo->GetItemText(9), u"");
  EXPECT_EQ(combo->GetItemData(-1), -1);
  EXPECT_EQ(combo->FindData(1), 1);

  auto* box = static_cast<QComboBox*>(WidgetOf(combo));
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(1), QStringLiteral("uno"));
  EXPECT_EQ(box->currentIndex(), 2);

  // Index 2 is the selected "three". No neighbour takes over the selection, and the Qt box loses
  // its row in the same call.
  EXPECT_TRUE(combo->DeleteItem(2));
  EXPECT_EQ(combo->GetCurSel(), -1) << "deleting the selected item clears the selection";
  EXPECT_EQ(box->count(), 2);
  combo->ResetContent();
  EXPECT_EQ(combo->GetCount(), 0);
  EXPECT_EQ(box->count(), 0);
}

// Controls on the theme's font have no font of their own, nested or not; an own size or weight is set,
// is never passed on to a child, and is dropped again when the control returns to the theme's font.
// Qt's drop-down list keeps Qt's stock font, as it always had.
TEST_F(ControlsTest, OnlyControlsWithAnOwnFontSetOne) {
  CArea* page = dlg_.CreateArea(52, Rect{200, 80, 400, 300});
  // Qt passes a widget's font on to its children by default, so this size would reach the nested
  // label if nothing stopped it.
  page->SetFontWidth(20);
  MControl* nested = dlg_.CreateControl(u"MText", 31, Rect{10, 10, 100, 30}, u"DPI", page);
  nested->SetFontName(Manager::GetFontName());  // named like the theme: still the theme's font
  auto* check = dlg_.CreateControlAs<CCheckButton>(u"CCheckButton", 40, Rect{0, 40, 120, 60}, u"Wake");
  MControl* title = dlg_.CreateControl(u"MText", 32, Rect{0, 0, 190, 36}, u"Title");
  title->SetFontWidth(36);
  title->SetFontBold(true);
  auto* combo = dlg_.CreateControlAs<MComboBox>(u"MComboBox", 125, Rect{0, 70, 120, 90});
  dlg_.ShowWindow(SW_SHOWNORMAL);
  Pump();

  // No name, size 0 and not bold together mean the theme's own font, the same values that bring
  // the title back to it below.
  const QFont theme = internal::MakeFont({}, 0, false);
  for (const MControl* c : std::initializer_list<const MControl*>{nested, check, combo}) {
    SCOPED_TRACE(WideToUtf8(c->GetClassName()));
    // WA_SetFont tells whether a font was set on the widget itself. Comparing fonts is not enough,
    // since a widget given an equal font of its own would pass.
    EXPECT_FALSE(WidgetOf(c)->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(WidgetOf(c)->font(), theme);
  }
  EXPECT_TRUE(WidgetOf(page)->testAttribute(Qt::WA_SetFont));
  EXPECT_EQ(WidgetOf(page)->font().pixelSize(), 20);
  EXPECT_EQ(WidgetOf(title)->font().pixelSize(), 36);
  EXPECT_TRUE(WidgetOf(title)->font().bold());

  title->SetFontWidth(0);
  title->SetFontBold(false);
  Pump();
  EXPECT_FALSE(WidgetOf(title)->testAttribute(Qt::WA_SetFont));
  EXPECT_EQ(WidgetOf(title)->font(), theme);

  auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
  ASSERT_NE(box, nullptr);
  // Qt applies style settings, fonts included, when a widget is polished, normally just before it
  // is first shown. The list has not been opened, so polishing is forced before its font is read.
  box->ensurePolished();
  box->view()->ensurePolished();
  EXPECT_EQ(box->view()->font().family(), internal::StockFont().family());
  EXPECT_EQ(box->view()->font().pointSizeF(), internal::StockFont().pointSizeF());
}

TEST_F(ControlsTest, ChildrenOfAnAreaHideWithItAndControlsMadeBeforeCreateGetViews) {
  CArea* page = dlg_.CreateArea(52, Rect{200, 80, 400, 300});
  MControl* label = dlg_.CreateControl(u"MText", 31, Rect{10, 10, 100, 30}, u"DPI", page);
  dlg_.ShowWindow(SW_SHOWNORMAL);
  EXPECT_EQ(WidgetOf(label)->parentWidget(), WidgetOf(page));
  EXPECT_TRUE(WidgetOf(label)->isVisible());
  page->SetVisible(false);
  EXPECT_FALSE(WidgetOf(label)->isVisible());
  EXPECT_TRUE(label->IsVisible()) << "the child keeps its own flag";

  // This dialog has no window yet, so it can only keep the control. Create must then make the
  // widget for it with the text it already holds.
  RecordingDialog early;
  MControl* text = early.CreateControl(u"MText", 5, Rect{0, 0, 50, 20}, u"early");
  EXPECT_EQ(WidgetOf(text), nullptr);
  ASSERT_TRUE(early.CreateDefault(u"Early"));
  ASSERT_NE(WidgetOf(text), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(text))->text(), QStringLiteral("early"));
  early.DestroyWindow();
  Pump();
  EXPECT_EQ(WidgetOf(text), nullptr) << "the view goes with the window";
  text->SetTitle(u"after");  // the control itself stays usable
  EXPECT_EQ(text->GetTitle(), u"after");
}

TEST_F(ControlsTest, WindowTimerTicksOnlyWhileAControlAnimates) {
  auto* bar = dlg_.CreateControlAs<MProgress>(u"MProgress2", 33, Rect{10, 130, 490, 150});
  bar->SetRange(100);
  dlg_.SetMTimer(5);
  EXPECT_FALSE(DUI::testing::AnimationTimerActive(&dlg_)) << "an idle window does not wake";
  // The position set before the start is given up: 40 goes back to 0 when running begins.
  bar->SetPos(40);
  bar->SetRunning(true);
  EXPECT_EQ(bar->GetPos(), 0) << "a running bar starts from 0";
  EXPECT_TRUE(DUI::testing::AnimationTimerActive(&dlg_));
  // Waiting for a position and not for a fixed time keeps the test independent of the machine's
  // speed.
  ASSERT_TRUE(PumpUntil([&] { return bar->GetPos() >= 3; }));
  bar->SetRunning(false);
  EXPECT_FALSE(DUI::testing::AnimationTimerActive(&dlg_));
  // The position is read after the stop and compared once more events have run, so a late tick
  // would show up as a difference.
  const int pos = bar->GetPos();
  Pump(30);
  EXPECT_EQ(bar->GetPos(), pos);
  bar->SetPos(500);
  EXPECT_EQ(bar->GetPos(), 100) << "clamped into the range";
}

TEST_F(ControlsTest, SkinImagesComeFromTheSkinFolderAndMissingOnesFallBack) {
  TempDir skins;
  std::filesystem::create_directories(skins.path() / "icon");
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString((skins.path() / "icon" / "logo.png").string())));
  // The folder is set for the whole process, so the end of the test resets it. Otherwise later
  // tests would look for images in a temporary folder.
  Manager::SetSkinFolder(skins.path());
  EXPECT_EQ(Manager::SkinFile(u"icon\\logo.png"), skins.path() / "icon/logo.png");

  // Left equals right and top equals bottom, so the rectangle is empty and the size comes from the
  // 24 by 16 image, while the position stays at (10, 10).
  MControl* logo = dlg_.CreateControl(u"MPicture", 31, Rect{10, 10, 10, 10});
  logo->SetImage(u"icon\\logo.png");
  EXPECT_EQ(WidgetOf(logo)->geometry(), QRect(10, 10, 24, 16)) << "an empty rectangle takes the natural size";

  MControl* missing = dlg_.CreateControl(u"MButton", 37, Rect{0, 0, 80, 30}, u"Website");
  missing->SetImage(u"no_such.png");
  dlg_.ShowWindow(SW_SHOWNORMAL);
  const QImage drawn = WidgetOf(missing)->grab().toImage();
  EXPECT_FALSE(drawn.isNull());
  // Distinct colours are counted instead of comparing pixels with a stored picture, so the test
  // does not depend on exact shades or font rendering. A button painted in one flat colour would
  // give a single entry.
  QSet<QRgb> colours;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) colours.insert(drawn.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 2) << "the theme draws a face, a frame and the text";

  // An image button whose image is missing draws the drawing that ships beside it, not a glyph.
  WriteFileAtomic(skins.path() / "btn_restore.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>"
                  "<rect x='4' y='4' width='16' height='16' fill='#00ff00'/></svg>");
  MControl* drawn_button = dlg_.CreateControl(u"CImageButton", 38, Rect{100, 0, 130, 30});
  // The requested png does not exist, but an svg of the same base name does. Its green square
  // covers the middle of the drawing, so the centre pixel tells whether it was used.
  drawn_button->SetImage(u"btn_restore.png");
  Pump();
  const QImage face = WidgetOf(drawn_button)->grab().toImage();
  EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(0, 255, 0));
  Manager::SetSkinFolder({});
}

}  // namespace

namespace {
// Check and radio boxes laid out in tight rows still offer a 24 px target, centred on their row.
TEST_F(ControlsTest, CheckAndRadioBoxesAreAtLeastTwentyFourPixelsTall) {
  for (const char16_t* name : {u"CCheckButton", u"CRadioButton"}) {
    SCOPED_TRACE(WideToUtf8(name));
    // The row is 22 high, from 100 to 122. The box grows by 2 and moves up by 1, to 99, so its
    // middle stays at 111. The roomy one has 30 already and keeps its rectangle.
    MControl* tight = dlg_.CreateControl(name, 0, Rect{10, 100, 200, 122}, u"Tight");
    MControl* roomy = dlg_.CreateControl(name, 0, Rect{10, 140, 200, 170}, u"Roomy");
    EXPECT_EQ(WidgetOf(tight)->geometry(), QRect(10, 99, 190, 24));
    EXPECT_EQ(WidgetOf(roomy)->geometry(), QRect(10, 140, 190, 30));
  }
}
}  // namespace
