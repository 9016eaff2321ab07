// A dialog that records what reaches its slots, and the fixture that makes the Qt application.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dui/dui.h"
#include "dui/dui_testing_p.h"

// The defaulted comparison covers all three members, so tests can compare whole lists of
// notifications with one expected list.
struct Notification {
  int id;
  int code;
  std::int64_t value;
  bool operator==(const Notification&) const = default;
};

struct PostedMessage {
  unsigned message;
  DUI::WParam wparam;
  DUI::LParam lparam;
  bool operator==(const PostedMessage&) const = default;
};

class RecordingDialog : public DUI::MDialog {
 public:
  std::vector<Notification> notifications;
  std::vector<PostedMessage> messages;
  std::vector<int> timer_ticks;
  int init_calls = 0;
  int destroy_calls = 0;
  std::vector<DUI::KeyInput> keys;
  bool consume_keys = false;
  // Runs inside OnMessage, e.g. to end the modal loop.
  std::function<void(int id)> on_message;
  std::function<void(const PostedMessage&)> on_window_message;

  bool CreateDefault(const std::u16string& title = u"TestDlg", MWindow* parent = nullptr) {
    return Create(parent, title, DUI::WS_POPUP | DUI::WS_VISIBLE, 0, DUI::Rect{0, 0, 400, 300});
  }

 protected:
  bool OnInitDialog() override {
    ++init_calls;
    return MDialog::OnInitDialog();
  }
  // The entry is stored before the callback runs, so a callback that ends a modal loop already
  // finds it in the list.
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override {
    notifications.push_back({id, code, value});
    if (on_message) on_message(id);
    return 1;
  }
  DUI::LResult OnWindowMessage(unsigned message, DUI::WParam wparam, DUI::LParam lparam) override {
    messages.push_back({message, wparam, lparam});
    // The callback gets a reference into the vector. It holds only until the next message is
    // recorded, since growing the vector may move its elements.
    if (on_window_message) on_window_message(messages.back());
    return MDialog::OnWindowMessage(message, wparam, lparam);
  }
  void OnTimer(int id) override { timer_ticks.push_back(id); }
  // The key is recorded whether or not it is taken. Returning true keeps it from going on to the
  // focused control.
  bool PreTranslateMessage(const DUI::KeyInput& key) override {
    keys.push_back(key);
    return consume_keys;
  }
  void OnDestroy() override { ++destroy_calls; }
};

class DuiTest : public ::testing::Test {
 protected:
  // gtest runs this before the suite's first fixture is constructed, so the application exists
  // before any dialog member does.
  static void SetUpTestSuite() { ASSERT_TRUE(DUI::Manager::SetInstance()); }
  // A derived fixture destroys its window first and calls this last, so that events left over do
  // not reach the next test.
  void TearDown() override { DUI::testing::Pump(); }
};
