// The thread rules: setters from a worker reach the widgets in call order, getters see the latest state.
#include <QLabel>
#include <atomic>
#include <thread>

#include "base/text.h"
#include "dui_fixture.h"

using namespace DUI;
using DUI::testing::Pump;
using DUI::testing::WidgetOf;

namespace {

class ThreadsTest : public DuiTest {};

TEST_F(ThreadsTest, WorkerUpdatesAndPostedMessagesArriveInCallOrder) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  MControl* value = dlg.CreateControl(u"MText", 31, Rect{10, 30, 170, 80}, u"1600");
  auto* stages = dlg.CreateControlAs<MComboBox>(u"MComboBox", 125, Rect{0, 90, 100, 110});
  // Each message must find the label showing at least what the worker set before posting it: a refresh
  // shows the latest state, so it may be newer, never older.
  std::vector<std::pair<int, QString>> seen;
  dlg.on_window_message = [&](const PostedMessage& m) {
    seen.emplace_back(static_cast<int>(m.wparam), static_cast<QLabel*>(WidgetOf(value))->text());
  };
  constexpr int kSteps = 300;
  std::atomic<int> stale_reads{0};
  std::thread worker([&] {
    for (int i = 1; i <= kSteps; ++i) {
      const std::u16string text = IntToWide(i);
      value->SetTitle(text);
      if (value->GetTitle() != text) ++stale_reads;
      stages->AddItem(text, i);
      dlg.PostMessage(WM_APP, static_cast<WParam>(i));
    }
    stages->SelectData(kSteps);
  });
  // The UI thread keeps working while the worker runs.
  while (seen.size() < static_cast<size_t>(kSteps)) Pump(1);
  worker.join();
  Pump();

  EXPECT_EQ(stale_reads.load(), 0);
  int shown_before = 0;
  for (int i = 0; i < kSteps; ++i) {
    ASSERT_EQ(seen[i].first, i + 1);
    const int shown = seen[i].second.toInt();
    ASSERT_GE(shown, i + 1) << "update " << i + 1 << " came after its message";
    ASSERT_GE(shown, shown_before) << "the label went back to an older value";
    shown_before = shown;
  }
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(value))->text(), QString::number(kSteps));
  auto* box = static_cast<QComboBox*>(WidgetOf(stages));
  ASSERT_EQ(box->count(), kSteps);
  for (int i = 0; i < kSteps; ++i) ASSERT_EQ(box->itemText(i), QString::number(i + 1));
  EXPECT_EQ(box->currentIndex(), kSteps - 1);
  EXPECT_EQ(stages->GetCurData(), kSteps);
  dlg.DestroyWindow();
}

TEST_F(ThreadsTest, SettersFromAWorkerWaitForTheUiThreadAndNeverOutliveTheWindow) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  auto* bar = dlg.CreateControlAs<MProgress>(u"MProgress", 32, Rect{10, 60, 350, 80});
  MControl* text = dlg.CreateControl(u"MText", 31, Rect{10, 30, 350, 50});
  std::thread([&] {
    text->SetTitle(u"Downloading: 42%");
    bar->SetPos(42);
    text->SetVisible(false);
  }).join();
  EXPECT_EQ(text->GetTitle(), u"Downloading: 42%") << "the state is there at once";
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(text))->text(), QString()) << "the view waits for the UI thread";
  Pump();
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(text))->text(), QStringLiteral("Downloading: 42%"));
  EXPECT_TRUE(WidgetOf(text)->isHidden());

  // Progress arriving after the window went changes state only and crashes nothing.
  dlg.DestroyWindow();
  std::thread([&] {
    bar->SetPos(90);
    text->SetTitle(u"late");
    dlg.ShowWindow(SW_SHOW);
  }).join();
  Pump();
  EXPECT_EQ(bar->GetPos(), 90);
  EXPECT_FALSE(dlg.IsWindowVisible());
}

}  // namespace

namespace {

// The custom controls paint from the control's state under its lock: a worker rebuilding a list while
// the UI thread paints must neither crash nor leave the view behind.
TEST_F(ThreadsTest, WorkerRebuildsCustomControlsWhileTheyPaint) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.CreateDefault());
  dlg.ShowWindow(SW_SHOWNORMAL);
  auto* stages = dlg.CreateControlAs<DPIControl>(u"DPIControl", 116, Rect{0, 0, 390, 90});
  auto* devices = dlg.CreateControlAs<CDeviceList>(u"CDeviceList", 57, Rect{0, 100, 390, 290});
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int round = 0; round < 200; ++round) {
      stages->ClearList();
      for (int i = 0; i <= round % 6; ++i) stages->AddItem(400 * (i + 1), 255 << (i % 3) * 8);
      stages->SetCurSel(round % 6);
      devices->ClearList();
      devices->AddDevice(u"M", 11, {});
      devices->SetDeviceState(11, round % 2, 1);
    }
    done = true;
  });
  while (!done) {
    WidgetOf(&dlg)->grab();
    Pump(1);
  }
  worker.join();
  Pump();
  EXPECT_EQ(stages->GetCount(), 199 % 6 + 1);
  EXPECT_EQ(stages->GetCurSel(), 199 % 6);
  EXPECT_EQ(devices->GetOnlineDevCount(), 1);
  EXPECT_FALSE(WidgetOf(&dlg)->grab().isNull());
  dlg.DestroyWindow();
}

}  // namespace
