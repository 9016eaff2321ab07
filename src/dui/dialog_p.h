// Internals of MDialog: its controls, modal loop and animation timer.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "dui/control.h"
#include "dui/dialog.h"

namespace DUI {

class ControlView;

struct MDialog::Private {
  mutable std::mutex controls_mutex;  // guards the list, not the controls
  std::vector<std::unique_ptr<MControl>> controls;

  // UI thread only.
  QEventLoop* loop = nullptr;
  int result = kDoCancel;
  int mtimer_ms = 15;
  QPointer<QTimer> anim_timer;
  std::set<ControlView*> animating;
};

struct DialogAccess {
  static LResult Deliver(MDialog* dialog, int id, int code, std::int64_t value);
  static void SetAnimating(MDialog* dialog, ControlView* view, bool on);
  // Makes the missing views of `control` and of the controls inside it, where they and their parents
  // are all visible and the window exists. UI thread.
  static void BuildShownViews(MControl* control);
  static MDialog::Private* Of(const MDialog* dialog) { return dialog->dd_.get(); }
};

}  // namespace DUI
