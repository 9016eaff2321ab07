#include "dui/ui_thread_p.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <mutex>

#include "base/log.h"

namespace DUI::internal {
namespace {
std::mutex g_dispatcher_mutex;
QObject* g_dispatcher = nullptr;  // lives as long as the process, like the application object

QObject* Dispatcher() {
  std::lock_guard lock(g_dispatcher_mutex);
  if (!g_dispatcher && QCoreApplication::instance()) {
    g_dispatcher = new QObject;
    if (g_dispatcher->thread() != QCoreApplication::instance()->thread())
      g_dispatcher->moveToThread(QCoreApplication::instance()->thread());
  }
  return g_dispatcher;
}
}  // namespace

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void PostToUi(std::function<void()> fn) {
  QObject* target = Dispatcher();
  if (!target) {
    Log(kLogWarn, "DUI: no application object; a window update was dropped");
    return;
  }
  QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

void RunOnUi(std::function<void()> fn) {
  if (OnUiThread()) {
    fn();
  } else {
    PostToUi(std::move(fn));
  }
}

}  // namespace DUI::internal
