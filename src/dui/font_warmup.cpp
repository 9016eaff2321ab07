#include "dui/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace DUI {

// FcInit loads the configuration once per process; a later call (Qt's own) only returns it. Had Qt's
// call come first it would be the one to load it, and this one would return at once.
std::jthread StartFontWarmup() {
  return std::jthread([] { FcInit(); });
}

}  // namespace DUI
