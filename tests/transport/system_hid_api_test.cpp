#include "transport/system_hid_api.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Enumeration only reads what the system lists; no device is opened. No devices at all is fine here.
TEST(SystemHidApi, EnumeratesWithoutCrashing) {
  device::SystemHidApi api;
  const auto interfaces = api.Enumerate();
  for (const auto& info : interfaces) EXPECT_FALSE(info.path.empty());
  const auto none = api.Enumerate(0x1209, 0xFFFF);  // a product id nobody has
  EXPECT_TRUE(none.empty());
}

TEST(SystemHidApi, InitialisesOncePerProcessAcrossInstances) {
  auto first = std::make_unique<device::SystemHidApi>();
  device::SystemHidApi second;
  first.reset();  // the other instance keeps the library alive
  EXPECT_EQ(second.Usable(), device::SystemHidApi().Usable());
  second.Enumerate();
}

// The test environment forbids opening real nodes: an accidental open must stop the test run loudly.
TEST(SystemHidApiDeathTest, OpeningARealNodeInATestAborts) {
  ASSERT_NE(std::getenv("KORVANE_FORBID_REAL_HID"), nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        device::SystemHidApi api;
        api.OpenPath("/dev/hidraw0");
      },
      "refusing to open real HID interface");
}

}  // namespace
