// A page host for the page and file tests: a real settings store, the session state, and what the page
// asked of the window recorded; the message boxes, the palette and the file dialog answer as set.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dui/dui_types.h"
#include "features/page_host.h"
#include "session/device_session.h"
#include "store/config_store.h"

class RecordingHost : public PageHost {
 public:
  void QueueTask(int code) override { tasks.push_back(code); }
  bool IsTaskQueued(int code) const override {
    for (int queued : tasks)
      if (queued == code) return true;
    return false;
  }
  int ShowMessageBox(int title, int message, int) override {
    boxes.push_back({title, message});
    return box_answer;
  }
  int ShowMessageText(int title, std::u16string_view message, int) override {
    boxes.push_back({title, 0});
    texts.emplace_back(message);
    return box_answer;
  }
  void ShowSavingNotice() override {}
  void ShowDpiPopup(int) override {}
  void ChangeLanguage(int) override {}
  int PickColour(int rgb) override {
    asked_colour = rgb;
    return picked_colour;
  }
  ConfigStore& Store() override { return store; }
  DeviceSessionState& SessionState() override { return state; }
  std::filesystem::path ChooseFile(bool, std::u16string_view, std::u16string_view) override {
    return chosen_file;
  }
  bool AskKey(KeyEvent&) override { return false; }
  void LockFrame(bool locked) override { frame_locked = locked; }

  ConfigStore store;
  DeviceSessionState state;
  std::vector<int> tasks;
  std::vector<std::pair<int, int>> boxes;
  std::vector<std::u16string> texts;  // messages made at run time
  std::filesystem::path chosen_file;  // what the file dialog returns; empty: cancelled
  int box_answer = DUI::kDoOK;
  bool frame_locked = false;
  int picked_colour = 0;
  int asked_colour = -1;
};
