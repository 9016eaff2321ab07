// main() of the test binaries that build real widgets: the widget library's application object must
// exist before the first window, so it is made after GoogleTest took its flags and before any case runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dui/manager.h"

int main(int argc, char** argv) {
  // CTest lists the cases without the test environment; never reach for a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  if (!DUI::Manager::SetInstance(argc, argv)) return 1;
  return RUN_ALL_TESTS();
}
