// MDialog: a window with controls, a modal loop and the library's animation timer. Windows of the
// program derive from it and override its slots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dui/control.h"
#include "dui/dui_types.h"
#include "dui/window.h"

namespace DUI {

class CArea;

class MDialog : public MWindow {
 public:
  MDialog();
  ~MDialog() override;

  // Runs a nested event loop until EndDialog / DoOK / DoCancel, and returns that result (kDoOK 1,
  // kDoCancel 2). show = 0 starts hidden (ShowWindow shows it later). A window with a parent blocks input
  // to the other windows while it runs. The window is hidden when the loop ends. Destroying the window
  // ends the loop with kDoCancel. -1 without a window or when already running modally. UI thread only.
  int ShowModal(int show = 1);
  // True while ShowModal runs (UI thread; false elsewhere).
  bool IsModal() const;
  // Ends the modal loop with `result` (a dialog that is not modal is hidden). Any thread.
  void EndDialog(int result);
  virtual void DoOK() { EndDialog(kDoOK); }
  virtual void DoCancel() { EndDialog(kDoCancel); }
  // Also ends a running modal loop with kDoCancel.
  void DestroyWindow() override;

  // Makes a control of a registered class (control_registry.h) with a numeric id, a rectangle relative
  // to `parent` (or the client area) and its text. Never null: an unknown class gives a plain control.
  // Ids need not be unique; GetControl finds the first. UI thread. A control made before Create gets its
  // view when the window is created. The dialog owns it; it lives as long as the dialog object.
  MControl* CreateControl(std::u16string_view class_name, int id, const Rect& rect,
                          std::u16string_view text = {}, MControl* parent = nullptr);
  // The same, cast to the class; null when the class does not match (check it).
  template <class T>
  T* CreateControlAs(std::u16string_view class_name, int id, const Rect& rect, std::u16string_view text = {},
                     MControl* parent = nullptr) {
    return dynamic_cast<T*>(CreateControl(class_name, id, rect, text, parent));
  }
  // A "CArea" container (null only if "CArea" was re-registered with another class).
  CArea* CreateArea(int id, const Rect& rect, MControl* parent = nullptr);
  MControl* GetControl(int id) const;
  template <class T>
  T* GetControlAs(int id) const {
    return dynamic_cast<T*>(GetControl(id));
  }
  // Calls `fn` for every control in creation order. Any thread (the list is copied first).
  void ForEachControl(const std::function<void(MControl*)>& fn) const;

  // The library's window timer that drives control animations (running progress bars, ...). It ticks
  // every `ms` only while a control animates, so an idle window does not wake the process. 15 ms until
  // set; 0 stops animations.
  void SetMTimer(int ms);
  int GetMTimer() const;

  // Background: two colours (top and bottom of a vertical gradient; equal colours = flat), an image drawn
  // over them, and a mode: 0 stretches the image, 1 stretches it keeping borders of `value` pixels.
  void SetBkColor(Color top, Color bottom);
  void SetBkImage(std::u16string_view file);
  void SetBkMode(int mode, int value);
  // A 2-pixel frame along the window's edge, over the background; colour 0 (the default) draws none.
  void SetBorderColor(Color colour);

 protected:
  // The library's initialisation: InitUI(), then UISize(). Overrides call it first.
  virtual bool OnInitDialog();
  // Build the controls in the client rectangle.
  virtual void InitUI() {}
  // Lay the controls out after a resize (also once after InitUI).
  virtual void UISize() {}
  // A control reported (id, code, value); code kNotifyClick (2) is a click or selection, value the choice
  // (index of a combo box item, 1/0 of a check box, the radio button's choice). Return non-zero when
  // handled.
  virtual LResult OnMessage(int id, int code, std::int64_t value);
  void OnSize(int width, int height) override;
  // Desktop close: ends a modal loop with kDoCancel, else hides.
  void OnClose() override;
  // A modal dialog cancels (DoCancel), as its close button does.
  bool OnCancelKey() override;

 private:
  friend class MControl;
  friend struct DialogAccess;
  void InitializeWindow() override;
  // Gives a control its view when its window exists (UI thread).
  static void BuildControlView(MControl* control);
  struct Private;
  std::unique_ptr<Private> dd_;
};

}  // namespace DUI
