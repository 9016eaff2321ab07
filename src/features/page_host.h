// What a page may ask of the window that owns it. The window implements it; page tests record it.
//
// Threads: UI thread, except QueueTask, Store and SessionState, which any thread may call.
#pragma once

#include <filesystem>
#include <string_view>

class ConfigStore;
struct DeviceSessionState;
struct KeyEvent;

class PageHost {
 public:
  virtual ~PageHost() = default;
  // Appends a DeviceTask code for the worker and returns at once.
  virtual void QueueTask(int code) = 0;
  // The code waits in the queue, not yet taken by the worker.
  virtual bool IsTaskQueued(int code) const = 0;
  // The skinned question box with language texts; buttons 0 (one button) or 4 (two). Returns 1 for the
  // first button, 2 for the second or when the box was closed.
  virtual int ShowMessageBox(int title_text_id, int message_text_id, int buttons) = 0;
  // The same with a message made at run time (a count, a file name).
  virtual int ShowMessageText(int title_text_id, std::u16string_view message, int buttons) = 0;
  // The saving notice, up until 2 s after the last call.
  virtual void ShowSavingNotice() = 0;
  // The DPI popup in the corner of the work area with this value, when the model shows it.
  virtual void ShowDpiPopup(int dpi) = 0;
  // Makes this language current, saves it and re-labels the window and every page.
  virtual void ChangeLanguage(int language_id) = 0;
  // The colour palette, modal and centred, starting at `rgb` (red in the low byte); the colour chosen,
  // 0 when the user cancelled.
  virtual int PickColour(int rgb) = 0;
  // The settings store the pages keep their values in; it outlives the pages.
  virtual ConfigStore& Store() = 0;
  // The device side's state. A page handler reads only its atomic fields (current_profile,
  // report_rate_level) and, under model_mutex, the model's fields; the rest belongs to the worker.
  virtual DeviceSessionState& SessionState() = 0;
  // While a macro records, the user stays on its page: locked, the window's ways off it (the tab bar,
  // the options and profile buttons, the reset button) are disabled; unlocked, they are enabled again.
  virtual void LockFrame(bool locked) = 0;
  // The event editor: a small modal window that captures one key; false when the user cancelled or
  // pressed none.
  virtual bool AskKey(KeyEvent& key) = 0;
  // The desktop's open (save false) or save dialog with one filter ("Macro (*.xml)"); a save dialog
  // proposes `suggested_name`. The file chosen; empty when the user cancelled.
  virtual std::filesystem::path ChooseFile(bool save, std::u16string_view filter,
                                           std::u16string_view suggested_name) = 0;
};
