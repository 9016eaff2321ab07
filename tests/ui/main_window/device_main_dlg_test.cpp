/*
 * Drives a real DeviceMainDlg through creation, first paint, closing, tray messages and
 * destruction, and checks what each step leaves behind. The fixture writes an options file into a
 * temporary folder and hands the window callbacks that record into the fixture's members, so an
 * exit is an entry in ends_ and the process goes on. Task handlers are set before creation,
 * because the worker starts with the window and takes up its first tasks at once. Some tests
 * create the window without a modal loop; those that look at a start run CreateMainWindow and end
 * its loop from a timer.
 */
#include "ui/main_window/device_main_dlg.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/app_paths.h"
#include "base/files.h"
#include "dui/manager.h"
#include "dui/window_messages.h"
#include "platform/option_store.h"
#include "test_support/temp_dir.h"
#include "ui/dpi_msg_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace {

using namespace std::chrono_literals;
using namespace main_window;

// Reaches the window's routing functions the way the library calls them.
class TestMainDlg : public DeviceMainDlg {
 public:
  using DeviceMainDlg::DeviceMainDlg;
  using DeviceMainDlg::OnMessage;
  using DeviceMainDlg::OnWindowMessage;

  // Creates the window without entering a modal loop, so a test can call the routing functions and
  // look at the result in the next line. The start-up work is part of creation: tray icon and
  // ready callback are already there when this returns.
  bool CreateOnly() {
    return Create(nullptr, DUI::Manager::GetDeviceName(), kPopupWindowStyle, 0,
                  DUI::Rect{0, 0, kWindowWidth, kWindowHeight});
  }
};

// For state that another thread changes. It sleeps between checks and runs no event loop, so a
// condition that depends on a posted message or a timer would not come true here.
template <typename Condition>
bool Eventually(Condition condition) {
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // One more look after the deadline, for a condition that turned true during the last sleep.
  return condition();
}

class MainWindowTest : public testing::Test {
 protected:
  // Options file with the given text; nullptr: the file exists but is empty.
  std::unique_ptr<TestMainDlg> MakeWindow(const char* options_text = nullptr) {
    std::filesystem::path file = dir_.path() / "Korvane.conf";
    WriteFileAtomic(file, options_text ? options_text : "");
    // The window gets a plain pointer to this store, and the next MakeWindow call replaces it. A
    // test that makes several windows therefore destroys each one before it asks for the next.
    options_ = std::make_unique<platform::OptionStore>(file);
    DeviceMainDlg::Services services;
    services.options = options_.get();
    // Recording instead of exiting means the window lives on after its end, which lets the tests
    // check that the tray icon went with it.
    services.end_process = [this](int code) { ends_.push_back(code); };
    services.on_ready = [this] { ++ready_calls_; };
    services.on_worker_start = [this] { ++worker_start_calls_; };
    services.config_file = dir_.path() / "missing-config.xml";
    services.device_session = false;  // the tests' own handlers stand in for the device tasks
    // Reads the member at the moment of the question, so a test can change the flag between two
    // windows.
    services.tray_available = [this] { return tray_available_; };
    return std::make_unique<TestMainDlg>(std::move(services));
  }

  TempDir dir_;
  std::unique_ptr<platform::OptionStore> options_;
  std::vector<int> ends_;
  int ready_calls_ = 0;
  // Atomic because a task handler reads it on the worker's thread.
  std::atomic<int> worker_start_calls_{0};
  bool tray_available_ = true;  // the desktop shows a notification area
};

TEST_F(MainWindowTest, InitDialogBuildsFrameTrayPopupAndStartsTheWorker) {
  // A saved type that must be gone when the first task runs: the file says 7, the handler has to
  // read 101.
  auto window = MakeWindow("DeviceType=7\n");
  std::mutex mutex;
  std::vector<int> ran;
  int type_at_first_task = -1;
  int worker_starts_at_first_task = -1;
  for (DeviceTask task : {DeviceTask::ConnectAtStart, DeviceTask::CheckSoftwareUpdate}) {
    // The task is captured by value because the handler runs after this loop variable is gone; the
    // rest are locals that outlive the worker's two tasks.
    window->Dispatcher().SetHandler(task, [&, task] {
      std::lock_guard lock(mutex);
      // Whichever task comes first takes the snapshot, so the values show the state before any
      // task had run.
      if (ran.empty()) {
        type_at_first_task = options_->ReadSavedDeviceType();
        worker_starts_at_first_task = worker_start_calls_;
      }
      ran.push_back(static_cast<int>(task));
    });
  }
  ASSERT_TRUE(window->CreateOnly());

  EXPECT_EQ(window->GetTitle(), DUI::Manager::GetDeviceName());
  EXPECT_EQ(window->GetClientRect(), (DUI::Rect{0, 0, kWindowWidth, kWindowHeight}));
  for (int id :
       {kBackgroundPicture, kCaptionPicture, kTitleText, kCloseButton, kMinimiseButton, kOptionsButton}) {
    EXPECT_NE(window->GetControl(id), nullptr) << id;
  }
  // The three buttons are 30 wide and step left by 32, which leaves a gap of 2: 1250, 1250 - 32 =
  // 1218, 1218 - 32 = 1186.
  EXPECT_EQ(window->GetControl(kCloseButton)->GetRect(), (DUI::Rect{1250, 10, 1280, 40}));
  EXPECT_EQ(window->GetControl(kMinimiseButton)->GetRect(), (DUI::Rect{1218, 10, 1248, 40}));
  EXPECT_EQ(window->GetControl(kOptionsButton)->GetRect(), (DUI::Rect{1186, 10, 1216, 40}));
  EXPECT_TRUE(window->HasTrayIcon());
  EXPECT_EQ(ready_calls_, 1);

  ASSERT_NE(window->dpi_popup_, nullptr);
  EXPECT_EQ(DUI::MWindow::FindWindow(u"MWindow", u"DPIMsgDlg"), window->dpi_popup_);
  EXPECT_FALSE(window->dpi_popup_->IsWindowVisible());

  EXPECT_TRUE(window->IsRunning());
  EXPECT_TRUE(Eventually([&] {
    std::lock_guard lock(mutex);
    return ran.size() == 2;
  }));
  {
    std::lock_guard lock(mutex);
    // Compares the order as well as the content, since each handler appends its own task's number.
    EXPECT_EQ(ran, (std::vector<int>{1, 23}));
    // The worker resets the remembered type before the connect that reads it.
    EXPECT_EQ(type_at_first_task, 101);
    // The start's own writes come first too, once.
    EXPECT_EQ(worker_starts_at_first_task, 1);
  }
  EXPECT_EQ(window->GetMTimer(), 10);

  // Both tasks are done, so the worker ends within the wait and WorkerFinished holds at once.
  // Destroying the window is not an exit: end_process must stay uncalled.
  window->DestroyWindow();
  EXPECT_TRUE(window->WorkerFinished());
  EXPECT_FALSE(window->HasTrayIcon());
  EXPECT_EQ(window->dpi_popup_, nullptr);
  EXPECT_TRUE(ends_.empty());
}

// Watches the main window's widget: its show, its first paint.
class StartWatch : public QObject {
 public:
  StartWatch(TestMainDlg& window, std::function<void()> on_show, std::function<void()> on_paint)
      : window_(window), on_show_(std::move(on_show)), on_paint_(std::move(on_paint)) {}
  // Installed on the application, so it sees the events of every object and first picks out the
  // main window's widget. Returning false lets the event go on to its receiver. The filter runs
  // before delivery, so the paint callback sees the state just before the first frame is drawn.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_.GetSafeHwnd()) return false;
    // The exchange empties the member before the call, so each callback runs once at most, even if
    // it causes another show or paint itself.
    if (event->type() == QEvent::Show && on_show_) std::exchange(on_show_, nullptr)();
    if (event->type() == QEvent::Paint && on_paint_) std::exchange(on_paint_, nullptr)();
    return false;
  }

 private:
  TestMainDlg& window_;
  std::function<void()> on_show_;
  std::function<void()> on_paint_;
};

// A shown start paints its first frame before it adds the tray icon and the DPI popup's window; both
// follow right after it, and a stage shown before then still shows.
TEST_F(MainWindowTest, AShownStartAddsTrayIconAndPopupWindowAfterItsFirstFrame) {
  auto window = MakeWindow();
  window->Dispatcher().SetHandler(DeviceTask::ConnectAtStart, [] {});
  // The flags start with the opposite of what is expected, so a callback that never runs fails the
  // checks below.
  bool shown = false;
  bool popup_object_at_show = false;
  bool popup_window_at_show = true;
  bool painted = false;
  bool tray_at_first_paint = true;
  StartWatch watch(
      *window,
      [&] {
        shown = true;
        popup_object_at_show = window->dpi_popup_ != nullptr;
        popup_window_at_show = window->dpi_popup_ && window->dpi_popup_->IsWindow();
        // Asks for the popup while its window does not exist yet. The value 800 has to be kept
        // until the window is there.
        window->ShowDpiPopup(800);
      },
      [&] {
        painted = true;
        tray_at_first_paint = window->HasTrayIcon();
      });
  qApp->installEventFilter(&watch);
  bool tray_later = false;
  bool popup_shown_later = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    tray_later = window->HasTrayIcon();
    popup_shown_later = window->dpi_popup_ && window->dpi_popup_->IsWindowVisible();
    // Ends the loop only after all three were seen; the variables keep what the last poll saw for
    // the checks after the loop.
    if (painted && tray_later && popup_shown_later) window->EndDialog(DUI::kDoCancel);
  });
  poll.start(5);
  // Tied to the poll timer: a test that ends sooner leaves nothing to fire into a later one.
  QTimer::singleShot(3000, &poll, [&] { window->EndDialog(DUI::kDoCancel); });
  // Blocks in the modal loop until one of the timers above ends it.
  window->CreateMainWindow(1);
  qApp->removeEventFilter(&watch);

  ASSERT_TRUE(shown);
  EXPECT_TRUE(popup_object_at_show);
  EXPECT_FALSE(popup_window_at_show);
  ASSERT_TRUE(painted);
  EXPECT_FALSE(tray_at_first_paint);
  EXPECT_TRUE(tray_later);
  EXPECT_TRUE(popup_shown_later);
  EXPECT_EQ(window->DpiPopup()->LastValue(), 800);
  window->DestroyWindow();
}

TEST_F(MainWindowTest, CloseButtonFollowsExitMode) {
  const struct {
    const char* options;
    // Only the value 1 hides the window, with or without a blank before it. A missing, other or
    // non-numeric value ends the program.
    bool hides;
  } kCases[] = {
      {"exit_mode=1\n", true},  {"exit_mode= 1\n", true},   {"exit_mode=0\n", false}, {"", false},
      {"exit_mode=2\n", false}, {"exit_mode=yes\n", false},
  };
  for (const auto& c : kCases) {
    // All cases share one fixture, so an exit recorded by the case before would be counted again
    // here.
    ends_.clear();
    auto window = MakeWindow(c.options);
    ASSERT_TRUE(window->CreateOnly());
    window->ShowWindow(DUI::SW_SHOW);
    EXPECT_EQ(window->OnMessage(kCloseButton, DUI::kNotifyChange, 0), 0) << "only a click closes";
    EXPECT_TRUE(window->IsWindowVisible());

    EXPECT_NE(window->OnMessage(kCloseButton, DUI::kNotifyClick, 0), 0);
    if (c.hides) {
      EXPECT_FALSE(window->IsWindowVisible()) << c.options;
      EXPECT_TRUE(ends_.empty()) << c.options;
      EXPECT_TRUE(window->HasTrayIcon()) << c.options;
    } else {
      EXPECT_EQ(ends_, (std::vector<int>{0})) << c.options;
      EXPECT_FALSE(window->HasTrayIcon()) << c.options;
    }
    window->DestroyWindow();
  }
}

// Hiding a window without a notification area would leave no way to bring it back.
TEST_F(MainWindowTest, WithoutANotificationAreaCloseAndHideMinimise) {
  tray_available_ = false;
  auto window = MakeWindow("exit_mode=1\n");
  ASSERT_TRUE(window->CreateOnly());
  window->ShowWindow(DUI::SW_SHOW);
  EXPECT_FALSE(window->CanHideToTray());
  EXPECT_NE(window->OnMessage(kCloseButton, DUI::kNotifyClick, 0), 0);
  EXPECT_TRUE(window->IsWindowVisible());
  // A minimised window still counts as visible, which is why both checks hold.
  EXPECT_TRUE(window->IsIconic());
  EXPECT_TRUE(ends_.empty());
  window->DestroyWindow();

  // -hide: the start shows the window minimised; with a notification area it stays hidden.
  for (bool tray : {false, true}) {
    tray_available_ = tray;
    auto started = MakeWindow();
    bool visible = false;
    bool iconic = false;
    // Queued before the modal loop starts, so it fires inside that loop, samples the state after
    // the start has decided how to show the window, and lets CreateMainWindow return.
    QTimer::singleShot(0, [&] {
      visible = started->IsWindowVisible();
      iconic = started->IsIconic();
      started->EndDialog(DUI::kDoCancel);
    });
    started->CreateMainWindow(0);
    EXPECT_EQ(visible, !tray) << tray;
    EXPECT_EQ(iconic, !tray) << tray;
    started->DestroyWindow();
  }
}

TEST_F(MainWindowTest, TrayClicksShowTheWindowAndItsMenuEndsTheProgram) {
  auto window = MakeWindow("exit_mode=1\n");
  ASSERT_TRUE(window->CreateOnly());
  for (DUI::LParam click : {DUI::LParam(DUI::WM_LBUTTONDOWN), DUI::LParam(DUI::WM_LBUTTONDBLCLK)}) {
    window->ShowWindow(DUI::SW_HIDE);
    window->OnWindowMessage(kTrayMessage, kTrayIconId, click);
    EXPECT_TRUE(window->IsWindowVisible()) << click;
  }
  window->ShowWindow(DUI::SW_HIDE);
  window->OnWindowMessage(kTrayMessage, kTrayIconId, DUI::WM_RBUTTONUP);  // the menu, nothing else
  window->OnWindowMessage(kTrayMessage, kTrayIconId, DUI::WM_MOUSEMOVE);
  EXPECT_FALSE(window->IsWindowVisible());
  EXPECT_TRUE(ends_.empty());

  // The menu's exit ends the program even with exit_mode=1, which affects the close button only.
  window->OnWindowMessage(DUI::WM_COMMAND, kTrayMenuExit, 0);
  EXPECT_EQ(ends_, (std::vector<int>{0}));
  EXPECT_FALSE(window->HasTrayIcon());
  window->DestroyWindow();
}

TEST_F(MainWindowTest, EndMessageOnlyWithItsParameter) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->CreateOnly());
  // The message number alone is not enough: with 611 or 0 as its parameter it must change nothing.
  window->OnWindowMessage(kEndMessage, 0, 611);
  window->OnWindowMessage(kEndMessage, 0, 0);
  EXPECT_TRUE(ends_.empty());
  EXPECT_TRUE(window->HasTrayIcon());
  window->OnWindowMessage(kEndMessage, 0, kEndMessageParam);
  EXPECT_EQ(ends_, (std::vector<int>{0}));
  EXPECT_FALSE(window->HasTrayIcon());
  window->DestroyWindow();
}

TEST_F(MainWindowTest, DestroyWaitsAtMostOneSecondForALongTaskAndKeepsItsState) {
  auto window = MakeWindow();
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  std::atomic<bool> popup_seen_after_wait{false};
  window->Dispatcher().SetHandler(DeviceTask::DownloadSoftwareUpdate, [&] {
    inside = true;
    while (!release) std::this_thread::sleep_for(1ms);
    popup_seen_after_wait = window->dpi_popup_ != nullptr;  // the state the handler may use is intact
  });
  ASSERT_TRUE(window->CreateOnly());
  window->QueueTask(DeviceTask::DownloadSoftwareUpdate);
  // The worker has to be inside the handler before the window is destroyed; otherwise there would
  // be nothing to wait for.
  ASSERT_TRUE(Eventually([&] { return inside.load(); }));

  auto before = std::chrono::steady_clock::now();
  window->DestroyWindow();
  auto waited = std::chrono::steady_clock::now() - before;
  // The lower bound shows that the full second was waited; the upper one leaves room for a slow
  // machine.
  EXPECT_GE(waited, 1000ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_FALSE(window->WorkerFinished());
  EXPECT_FALSE(window->HasTrayIcon());

  // The handler uses this test's locals by reference, so the worker has to be finished before they
  // go out of scope.
  release = true;
  EXPECT_TRUE(Eventually([&] { return window->WorkerFinished(); }));
  EXPECT_TRUE(popup_seen_after_wait);
}

}  // namespace
