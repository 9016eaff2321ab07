/*
 * Checks the lookup of task codes, where a code without a task gives "?" as name and an empty
 * optional.
 */
#include "session/device_task.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceTaskNames, TableAndOutside) {
  EXPECT_STREQ(DeviceTaskName(1), "ConnectAtStart");
  EXPECT_STREQ(DeviceTaskName(27), "DownloadAndFlashFirmware");
  EXPECT_STREQ(DeviceTaskName(14), "?");
  EXPECT_FALSE(DeviceTaskFromCode(7).has_value());
  EXPECT_EQ(DeviceTaskFromCode(22), DeviceTask::ApplyPointerSettings);
}

}  // namespace
