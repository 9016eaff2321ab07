// Fontconfig's set-up (its configuration files and font caches, several milliseconds) begun on a
// helper thread as the program starts, so that it overlaps the application object and the display
// connection; the first text measured then finds it done instead of doing it on the UI thread.
//
// Threads: made and destroyed on one thread (main), before and after the UI exists.
#pragma once

#include <thread>

namespace DUI {

class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();  // waits for the helper, which has long finished by the time the window closes
  FontWarmup(const FontWarmup&) = delete;
  FontWarmup& operator=(const FontWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace DUI
