// The pure parts of the hotplug monitor: the usages of a report descriptor, and the identification of a
// removed device from its path alone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hotplug_monitor.h"

namespace {

using platform::DeviceChangeRecord;
using platform::HidUsage;

// Feeds two parsers byte tables and path strings, so the rules are checked without a device or a
// monitor thread. TopLevelCollections turns a report descriptor into a list of page and usage
// pairs in descriptor order. FillIdsFromDevicePath writes the vendor, product and interface number
// it can read from a path into a record the caller owns. The last test covers a monitor that was
// never started.
TEST(TopLevelCollections, Table) {
  struct Case {
    const char* name;
    std::vector<uint8_t> descriptor;
    std::vector<HidUsage> expected;
  };
  // The low two bits of a short item's first byte give its data size, low byte first: 06 01 FF
  // sets page 0xFF01, 09 10 usage 0x0010, and A1 01 opens an application collection, giving
  // {0xFF01, 0x0010}. In the pop row, A4 saves page 1 and B4 brings it back after FF01 was set, so
  // usage 0 is reported on page 1.
  const Case cases[] = {
      {"vendor command collection",
       {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0},
       {{0xFF01, 0x0010}}},
      {"nested physical collection is not top level",
       {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x81, 0x02, 0xC0, 0xC0},
       {{0x0001, 0x0002}}},
      {"two application collections with report ids",
       {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x81, 0x02, 0xC0, 0x06,
        0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x85, 0x02, 0x91, 0x02, 0xC0},
       {{0x0001, 0x0002}, {0xFF01, 0x0010}}},
      {"extended usage names its own page",
       {0x05, 0x01, 0x0B, 0x10, 0x00, 0x01, 0xFF, 0xA1, 0x01, 0xC0},
       {{0xFF01, 0x0010}}},
      {"pop restores the pushed page",
       {0x05, 0x01, 0xA4, 0x06, 0x01, 0xFF, 0xB4, 0x09, 0x00, 0xA1, 0x01, 0xC0},
       {{0x0001, 0x0000}}},
      {"unbalanced pop and end collection are ignored",
       {0xB4, 0xC0, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0},
       {{0x0001, 0x0002}}},
      {"long item is skipped",
       {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0},
       {{0x0001, 0x0002}}},
      {"truncated after the first collection",
       {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0, 0x06, 0x01},
       {{0x0001, 0x0002}}},
      {"truncated long item", {0xFE}, {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::TopLevelCollections(c.descriptor), c.expected) << c.name;
}

TEST(FillIdsFromDevicePath, Table) {
  struct Case {
    const char* name;
    const char* devpath;
    uint16_t vendor_id;
    uint16_t product_id;
    int interface_number;
  };
  // The ids are hexadecimal, the interface number is decimal: "0003:1209:00AB.000C" gives product
  // 0x00AB, while "1-1:1.10" gives interface 10. An interface of -1 means that the path names
  // none, which can happen while the ids are still found, as in the uhid row.
  const Case cases[] = {
      {.name = "usb interface 2",
       .devpath = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.2/0003:1209:0001.0005/hidraw/hidraw3",
       .vendor_id = 0x1209,
       .product_id = 0x0001,
       .interface_number = 2},
      {.name = "behind a hub",
       .devpath =
           "/devices/pci0000:00/0000:00:14.0/usb3/3-2/3-2.4/3-2.4:1.0/0003:1209:00AB.000C/hidraw/hidraw7",
       .vendor_id = 0x1209,
       .product_id = 0x00AB,
       .interface_number = 0},
      {.name = "two-digit interface",
       .devpath = "/devices/usb1/1-1/1-1:1.10/0003:1209:0002.0001/hidraw/hidraw0",
       .vendor_id = 0x1209,
       .product_id = 0x0002,
       .interface_number = 10},
      {.name = "not on usb",
       .devpath = "/devices/virtual/misc/uhid/0005:1209:0002.0003/hidraw/hidraw2",
       .vendor_id = 0x1209,
       .product_id = 0x0002,
       .interface_number = -1},
      {.name = "nothing to go by",
       .devpath = "/devices/virtual/misc/hidraw9",
       .vendor_id = 0,
       .product_id = 0,
       .interface_number = -1},
      {.name = "almost a hid name",
       .devpath = "/devices/usb1/1-1/1-1:1.x/0003:12G9:0001.0005/hidraw/hidraw3",
       .vendor_id = 0,
       .product_id = 0,
       .interface_number = -1},
      {.name = "empty", .devpath = "", .vendor_id = 0, .product_id = 0, .interface_number = -1},
  };
  for (const Case& c : cases) {
    // A new record for each row keeps the ids of one path from passing as the result of the next,
    // which matters for the rows that expect 0, 0 and -1.
    DeviceChangeRecord record;
    platform::FillIdsFromDevicePath(c.devpath, record);
    EXPECT_EQ(record.vendor_id, c.vendor_id) << c.name;
    EXPECT_EQ(record.product_id, c.product_id) << c.name;
    EXPECT_EQ(record.interface_number, c.interface_number) << c.name;
  }
}

// The destructor also runs here on a monitor whose Start was never called.
TEST(HotplugMonitor, StopWithoutStartIsHarmless) {
  platform::HotplugMonitor monitor;
  EXPECT_FALSE(monitor.Running());
  monitor.Stop();
}

}  // namespace
