// The shipped udev rule against the catalogue it is made from, and the reading of rule files that the
// permission doctor uses to tell a current rule from an old one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "access/udev_rule.h"
#include "base/files.h"
#include "catalogue/device_catalogue.h"

namespace {

// Uses EXPECT because a fatal ASSERT needs a function returning void; after a failed read the test
// goes on with whatever text holds.
std::string ShippedRule() {
  std::string text;
  EXPECT_TRUE(ReadFileBytes(KORVANE_UDEV_RULE_FILE, text)) << KORVANE_UDEV_RULE_FILE;
  return text;
}

TEST(ShippedUdevRule, GrantsExactlyTheCataloguedIdsToTheSeatUser) {
  const char* data = std::getenv("KORVANE_DATA_DIR");
  if (data == nullptr || *data == '\0') GTEST_SKIP() << "KORVANE_DATA_DIR is not set";
  DeviceCatalogue catalogue;
  ASSERT_TRUE(ReadDeviceCatalogue(std::filesystem::path(data) / "config.xml", {}, catalogue));
  // Starts at a value no count can have, so the check for 0 also proves that the call wrote its
  // result.
  int bad = -1;
  std::vector<UsbId> catalogued = CatalogueUsbIds(catalogue, &bad);
  EXPECT_EQ(bad, 0);
  // Stops here on an empty catalogue, since an empty rule file would then match it and the line
  // checks would have nothing to test.
  ASSERT_FALSE(catalogued.empty());

  std::string rule = ShippedRule();
  // Vector equality covers order and repeats too, not just which ids are present.
  EXPECT_EQ(UdevRuleIds(rule), catalogued);
  // Every rule line grants by seat ACL only: nothing opens the nodes to every user or group.
  size_t lines = 0;
  size_t start = 0;
  while (start < rule.size()) {
    size_t end = rule.find('\n', start);
    // On a last line without a newline, end is npos and the count becomes huge; substr cuts it at
    // the end of the text, and start then moves to the size, which ends the loop.
    std::string line = rule.substr(start, end - start);
    start = end == std::string::npos ? rule.size() : end + 1;
    if (line.empty() || line[0] == '#') continue;
    ++lines;
    EXPECT_NE(line.find("SUBSYSTEM==\"hidraw\""), std::string::npos) << line;
    EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
    EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
    EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
    EXPECT_EQ(line.find("OWNER"), std::string::npos) << line;
  }
  // Catches rule lines that yield no id: a line naming only a vendor would leave the id list
  // unchanged but raise this count.
  EXPECT_EQ(lines, catalogued.size());
}

TEST(ShippedUdevRule, SortsBeforeTheSeatRuleThatAppliesTheTag) {
  std::string name = std::filesystem::path(KORVANE_UDEV_RULE_FILE).filename();
  EXPECT_EQ(name, kUdevRuleFileName);
  // udev reads rule files in name order, and the tag must be set before the seat rule looks for
  // it. A name starting with 70- passes, as '0' is less than '3' in the second place.
  EXPECT_LT(name, std::string("73-seat-late.rules"));
}

TEST(ShippedUdevRule, PassesUdevadmVerify) {
  // udevadm verify came with systemd 253; older systems have no rule checker.
  if (std::system("udevadm verify --help >/dev/null 2>&1") != 0) GTEST_SKIP() << "no udevadm verify here";
  // The single quotes keep a path with spaces in one piece for the shell.
  std::string command = std::string("udevadm verify --resolve-names=never '") + KORVANE_UDEV_RULE_FILE + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(CatalogueUsbIds, SortsDropsRepeatsAndCountsModesWithoutAUsableId) {
  DeviceCatalogue catalogue;
  // The ids are passed as 32 bits so that 0x10000 arrives whole; cut to 16 bits it would turn into
  // 0 and test a different case.
  auto mode = [](uint32_t vid, uint32_t pid) {
    DeviceModel m;
    m.vendor_id = vid;
    m.product_id = pid;
    return m;
  };
  catalogue.modes = {mode(0x1209, 0x0003), mode(0x1209, 0x0001),  mode(0x1209, 0x0003),
                     mode(0, 0x0001),      mode(0x1209, 0x10000), mode(0x046d, 0)};
  int bad = 0;
  EXPECT_EQ(CatalogueUsbIds(catalogue, &bad), (std::vector<UsbId>{{0x1209, 1}, {0x1209, 3}}));
  // The three are the zero vendor, the product above 16 bits and the zero product. The repeated
  // 0x0003 is dropped without being counted.
  EXPECT_EQ(bad, 3);
}

TEST(UdevRuleIds, ReadsBackWhatUdevRuleTextWrites) {
  // An id with leading zeros is included because the reader ignores short ids: 0x0001 survives
  // only if written with all four digits.
  std::vector<UsbId> ids = {{0x046d, 0xc08b}, {0x1209, 0x0001}};
  EXPECT_EQ(UdevRuleIds(UdevRuleText(ids)), ids);
}

TEST(UdevRuleIds, CountsOnlyLinesThatGrantUaccessOnHidraw) {
  struct Case {
    const char* name;
    const char* line;
    bool grants;
  };
  // The refused cases each depart from the plain line in one respect, so a failure points at the
  // condition that was missed.
  const Case cases[] = {
      {"plain", R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0002", TAG+="uaccess")",
       true},
      {"other order",
       R"(ATTRS{idProduct}=="0002", TAG+="uaccess", ATTRS{idVendor}=="1209", SUBSYSTEM=="hidraw")", true},
      {"commented",
       R"(  # SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0002", TAG+="uaccess")",
       false},
      {"usb node, not hidraw",
       R"(SUBSYSTEM=="usb", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0002", TAG+="uaccess")", false},
      {"mode instead of tag",
       R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="0002", MODE="0666")", false},
      {"upper case id never matches sysfs",
       R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="120A", ATTRS{idProduct}=="0002", TAG+="uaccess")", false},
      {"vendor only", R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", TAG+="uaccess")", false},
      {"short id", R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="2", TAG+="uaccess")",
       false},
  };
  for (const Case& c : cases) {
    std::vector<UsbId> ids = UdevRuleIds(std::string("# head\n") + c.line + "\n");
    // Checks only how many ids were read, not their values.
    EXPECT_EQ(ids.size(), c.grants ? 1u : 0u) << c.name;
  }
}

TEST(ModaliasProvides, WritesTheKernelsUpperCaseForm) {
  // The hex digits are upper case and padded to four, so 0x00ab gives 00AB, while the letters v, p
  // and d stay lower case. The second argument is the indent before the element.
  EXPECT_EQ(ModaliasProvides({{0x1209, 0x00ab}}, "  "), "  <modalias>usb:v1209p00ABd*</modalias>\n");
}

}  // namespace
