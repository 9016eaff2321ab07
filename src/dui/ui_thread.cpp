#include "dui/ui_thread_p.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QObject>
#include <QThread>
#include <atomic>
#include <deque>
#include <mutex>

#include "base/log.h"

namespace DUI::internal {

// The posted calls wait here, under a mutex of ours, and each posted event (which carries nothing) runs
// the oldest; the application object lives as long as the process, so no event is dropped and the
// calls run in the order they were posted. Handed over inside Qt's events, they would be ordered only
// by Qt's own locks, which ThreadSanitizer (./build.sh test-tsan) cannot see in the uninstrumented Qt
// libraries: it would report every call as a race.
class PostedCalls : public QObject {
  Q_OBJECT

 public:
  void Post(std::function<void()> fn) {
    static const QMetaMethod run_oldest =
        staticMetaObject.method(staticMetaObject.indexOfMethod("RunOldest()"));
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(fn));
    }
    run_oldest.invoke(this, Qt::QueuedConnection);
  }

  Q_INVOKABLE void RunOldest() {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return;
      fn = std::move(calls_.front());
      calls_.pop_front();
    }
    fn();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

namespace {
std::mutex g_dispatcher_mutex;
PostedCalls* g_dispatcher = nullptr;  // lives as long as the process, like the application object

PostedCalls* Dispatcher() {
  std::lock_guard lock(g_dispatcher_mutex);
  if (!g_dispatcher && QCoreApplication::instance()) {
    g_dispatcher = new PostedCalls;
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
  PostedCalls* target = Dispatcher();
  if (!target) {
    Log(kLogWarn, "DUI: no application object; a window update was dropped");
    return;
  }
  target->Post(std::move(fn));
}

void RunOnUi(std::function<void()> fn) {
  if (OnUiThread()) {
    fn();
  } else {
    PostToUi(std::move(fn));
  }
}

}  // namespace DUI::internal

#include "ui_thread.moc"
