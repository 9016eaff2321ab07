// The main window as the pages' host: what a page asks for goes to the window's own operations.
#pragma once

#include "catalogue/language.h"
#include "dui/file_dialog.h"
#include "features/page_host.h"
#include "store/config_store.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/mouse_palette_dlg.h"
#include "ui/record_edit_dlg.h"

// Forwards each request a page makes through PageHost to the window it holds, mostly by a direct
// call to the window's own operation. Colour, key, file and store requests look first at the
// window's services_, where a supplied replacement wins over the built-in dialog or the shared
// store. Being nested in DeviceMainDlg, the class may use that window's private members.
class DeviceMainDlg::Host : public PageHost {
 public:
  explicit Host(DeviceMainDlg& window) : window_(window) {}
  void QueueTask(int code) override { window_.QueueTask(code); }
  bool IsTaskQueued(int code) const override { return window_.dispatcher_.Tasks().Contains(code); }
  int ShowMessageBox(int title_text_id, int message_text_id, int buttons) override {
    return window_.AskUser(title_text_id, message_text_id, buttons);
  }
  int ShowMessageText(int title_text_id, std::u16string_view message, int buttons) override {
    return window_.AskUser(GetLanText(title_text_id), message, buttons);
  }
  void ShowSavingNotice() override { window_.ShowSavingNotice(); }
  void ShowDpiPopup(int dpi) override { window_.ShowDpiPopup(dpi); }
  void ChangeLanguage(int language_id) override { window_.ChangeLanguage(language_id); }
  int PickColour(int rgb) override {
    if (window_.services_.pick_colour) return window_.services_.pick_colour(rgb);
    return MousePaletteDlg::PickColour(&window_, rgb);
  }
  ConfigStore& Store() override {
    // Looked up again on each call, so the result follows services_.store: its target when set,
    // the shared instance when null.
    return window_.services_.store ? *window_.services_.store : ConfigStore::Instance();
  }
  DeviceSessionState& SessionState() override { return window_.session_state_; }
  void LockFrame(bool locked) override { window_.LockFrame(locked); }
  bool AskKey(KeyEvent& key) override {
    // A supplied ask_key answers alone; its result is returned even when false, without falling
    // back to the dialog.
    if (window_.services_.ask_key) return window_.services_.ask_key(key);
    return RecordEditDlg::AskKey(&window_, key);
  }
  std::filesystem::path ChooseFile(bool save, std::u16string_view filter, std::u16string_view name) override {
    if (window_.services_.choose_file) return window_.services_.choose_file(save, filter, name);
    return DUI::ChooseFile(&window_, save ? DUI::FileDialogKind::kSave : DUI::FileDialogKind::kOpen, filter,
                           name);
  }

 private:
  // Not owned: the window has to outlive this host.
  DeviceMainDlg& window_;
};
