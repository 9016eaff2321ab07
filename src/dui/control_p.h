// The Qt side of controls. Each control class has a view: it builds the widget, copies the control's
// state into it (Sync), and turns the user's actions into state changes and notifications. Views live on
// the UI thread only. To add a control class: derive from MControl (public header, state under
// StateMutex()), derive a view from ControlView here, return it from CreateView, and register the class
// name in control_classes.cpp.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <mutex>
#include <string>

#include "dui/accessible_p.h"
#include "dui/control.h"
#include "dui/dui_types.h"

namespace DUI {

// The state every control has; views read a copy of it.
struct ControlBaseState {
  Rect rect;
  bool visible = true;
  bool enabled = true;
  bool bold = false;
  int font_width = 0;
  unsigned alignment = DT_LEFT | DT_VCENTER;
  Color text_color = 0;
  Color bk_color = 0;
  std::u16string title;
  std::u16string tooltip;
  std::u16string font_name;
  std::u16string image;
  std::u16string access_name;
};

// Lets queued refreshes find out whether their control still exists. Read and cleared on the UI thread.
struct ControlHandle {
  MControl* control = nullptr;
};

struct MControl::Private {
  mutable std::mutex mutex;
  ControlBaseState state;
  // Set once by MDialog::CreateControl before the control is handed out.
  int id = 0;
  std::u16string class_name;
  MDialog* owner = nullptr;
  MControl* parent = nullptr;
  // UI thread only.
  std::unique_ptr<ControlView> view;
  std::shared_ptr<ControlHandle> handle = std::make_shared<ControlHandle>();
};

class ControlView {
 public:
  explicit ControlView(MControl* control) : control_(control) {}
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  // Creates the widget under `parent` and returns it; called once.
  virtual QWidget* Build(QWidget* parent) = 0;
  // Copies the state into the widget: the base part, then SyncClass.
  void Sync();
  // One tick of the window timer while SetAnimating(true).
  virtual void Animate() {}
  // What screen readers are told about the control; the default leaves it to Qt's own description.
  virtual internal::AccessNode Describe() const { return {}; }
  // A screen reader presses the control (index -1) or one of its items.
  virtual void AccessPress(int /*index*/) {}
  // A screen reader sets the value of a control that describes a range.
  virtual void AccessSetValue(double /*value*/) {}
  // Where child controls go.
  virtual QWidget* ChildParent() { return widget_.data(); }

  QWidget* widget() const { return widget_.data(); }
  MControl* control() const { return control_; }
  const ControlBaseState& state() const { return state_; }

  // The view of a control (null before its window exists).
  static ControlView* Of(const MControl* control);

 protected:
  // Class-specific part of Sync; state() holds the fresh base state.
  virtual void SyncClass() {}
  // Text colour of the state, or `fallback` when unset.
  QColor TextColor(Color fallback) const;
  // Starts or stops this view's share of the window timer.
  void SetAnimating(bool on);
  std::mutex& Mutex() const { return control_->StateMutex(); }
  LResult Notify(int code, std::int64_t value) { return control_->Notify(code, value); }
  // Writes the title without refreshing the view (the widget already shows it: the user typed it).
  void StoreTitle(std::u16string text);

  QPointer<QWidget> widget_;
  MControl* control_;
  ControlBaseState state_;
  bool animating_ = false;

 private:
  struct FontRequest {
    std::u16string family;
    int pixels = 0;
    bool bold = false;
    std::u16string theme_family;  // Manager::GetFontName() at the time
    bool operator==(const FontRequest&) const = default;
  };
  // Gives the widget the state's font, inherited wherever the default already is that font.
  void SyncFont();
  FontRequest synced_font_;  // the request last applied, valid once font_synced_
  bool font_synced_ = false;
};

// DT_* flags -> Qt alignment.
Qt::Alignment ToQtAlignment(unsigned flags);

// A plain container: background colour and image (used by "CArea" and unknown class names).
std::unique_ptr<ControlView> MakeAreaView(MControl* control);

}  // namespace DUI
