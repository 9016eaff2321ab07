// Skips the whole binary (CTest's skip code) outside umockdev-wrapper: without the preload library the
// testbed's nodes do not exist and the real /sys and /dev would show through.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_support/umockdev_hid_bed.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!test_support::UmockdevHidBed::InMockEnvironment()) {
    std::fprintf(stderr, "not running under umockdev-wrapper: skipped\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
