// The permission doctor over the real hidapi against emulated nodes: one that opens, one that refuses,
// and none, with the udev rule missing, old and current.
#include <gtest/gtest.h>

#include "access/permission_doctor.h"
#include "base/files.h"
#include "catalogue/device_catalogue.h"
#include "test_support/temp_dir.h"
#include "umockdev_fixture.h"

namespace {

using test_support::UmockdevHidBed;

// Runs the doctor's whole path: enumerate and open nodes, compare the udev rule, give advice and
// format the text. The catalogue built here holds two models that share a name and vendor and
// differ in product id and description, and the rule texts further down are made from the same
// ids. Run ties them together with a private rules folder and the testbed's nodes. Devices must be
// added to the bed before Run, since the report describes what is present at that moment.
DeviceCatalogue GlideCatalogue() {
  DeviceCatalogue catalogue;
  DeviceModel cable;
  cable.name = u"Korvane Glide";
  cable.description = u"USB cable";
  cable.vendor_id = sim::kSimVendorId;
  cable.product_id = sim::kSimCableProductId;
  DeviceModel receiver = cable;
  receiver.description = u"2.4 GHz receiver";
  receiver.product_id = sim::kSimReceiverProductId;
  catalogue.modes = {cable, receiver};
  return catalogue;
}

class PermissionDoctorUmockdev : public testing::Test {
 protected:
  // rule: the rule file's text in the only rules folder; nullptr: no rule.
  DoctorReport Run(const char* rule) {
    // With a null rule nothing is written, but nothing is removed either: a file from an earlier
    // Run in the same test would still count as installed.
    if (rule) WriteFileAtomic(rules_.path() / std::string(kUdevRuleFileName), rule);
    DoctorSetup setup;
    setup.rule_folders = {rules_.path()};
    setup.shipped_rule = "/opt/Korvane's build/udev/70-korvane.rules";
    // This api aborts on a path outside the testbed, so the doctor's attempts to open nodes cannot
    // reach the machine's own devices.
    auto api = test_support::MakeEmulatedOnlyHidApi(bed_);
    return RunPermissionDoctor(*api, GlideCatalogue(), setup);
  }

  // A cable mouse whose command node refuses to open.
  test_support::UmockdevNode AddRefusingCableMouse() {
    // Only the command interface is added, without a pointer interface, so the report holds one
    // node instead of the two that AddCableMouse leads to.
    std::string usb = bed_.AddUsbDevice(sim::kSimVendorId, sim::kSimCableProductId, 0x0105);
    test_support::UmockdevInterfaceSetup setup{2, test_support::VendorCommandDescriptor(), nullptr, 64};
    // Has to be set before AddHidInterface, which receives the setup and creates the node.
    setup.refuse_open = true;
    return bed_.AddHidInterface(usb, setup);
  }

  UmockdevHidBed bed_;
  TempDir rules_;
};

// Both rule texts outlive the tests, so the c_str() pointers taken from them in the case table
// stay valid.
const std::string kCurrentRule = UdevRuleText({{0x1209, 0x0001}, {0x1209, 0x0002}});
// Lists the receiver (0x0002) but not the cable mouse (0x0001), so a refused cable node is
// reported as kOld although a rule file exists.
const std::string kOldRule = UdevRuleText({{0x1209, 0x0002}});

TEST_F(PermissionDoctorUmockdev, NoDevicePluggedIn) {
  DoctorReport report = Run(nullptr);
  EXPECT_TRUE(report.nodes.empty());
  EXPECT_FALSE(HasRefusedNode(report));
  std::string text = FormatDoctorReport(report);
  EXPECT_NE(text.find("udev rule: not installed"), std::string::npos) << text;
  EXPECT_NE(text.find("No supported device is plugged in."), std::string::npos) << text;
}

TEST_F(PermissionDoctorUmockdev, NodeThatOpensNeedsNothing) {
  auto cable = umockdev_test::AddCableMouse(bed_);
  DoctorReport report = Run(kCurrentRule.c_str());
  // Stops the test on a wrong count, since the loop below would pass without checking anything if
  // the list were empty.
  ASSERT_EQ(report.nodes.size(), 2u);  // pointer and command interface
  for (const NodeAccess& node : report.nodes) {
    EXPECT_TRUE(node.is_node) << node.path;
    EXPECT_TRUE(node.opens) << node.path;
    EXPECT_EQ(node.rule, RuleState::kCurrent);
    EXPECT_EQ(node.device, "Korvane Glide, USB cable");
    EXPECT_TRUE(NodeAdvice(node, report).empty());
  }
  EXPECT_FALSE(HasRefusedNode(report));
  std::string text = FormatDoctorReport(report);
  EXPECT_NE(text.find(cable.command.devnode), std::string::npos) << text;
  EXPECT_NE(text.find("Every node opens: nothing to do."), std::string::npos) << text;
  // The install command starts with sudo, so its absence shows that no command is offered when all
  // nodes open.
  EXPECT_EQ(text.find("sudo"), std::string::npos) << text;
}

TEST_F(PermissionDoctorUmockdev, RefusedNodeGetsTheAdviceOfItsRule) {
  const auto refused = AddRefusingCableMouse();
  const struct {
    const char* name;
    const char* rule;
    RuleState state;
    const char* advice;
    bool shows_command;
  } kCases[] = {
      {"no rule", nullptr, RuleState::kMissing, "no udev rule", true},
      {"a rule without this model", kOldRule.c_str(), RuleState::kOld, "older than this model", true},
      {"a current rule", kCurrentRule.c_str(), RuleState::kCurrent, "", false},
  };
  for (const auto& c : kCases) {
    // Run(nullptr) depends on this to find no rule, wherever its row stands in the table. On the
    // first pass there is no file yet, which std::filesystem::remove reports by returning false,
    // not by throwing.
    std::filesystem::remove(rules_.path() / std::string(kUdevRuleFileName));
    DoctorReport report = Run(c.rule);
    ASSERT_EQ(report.nodes.size(), 1u) << c.name;
    const NodeAccess& node = report.nodes[0];
    EXPECT_EQ(node.path, refused.devnode) << c.name;
    EXPECT_TRUE(node.is_node) << c.name;
    EXPECT_FALSE(node.opens) << c.name;
    EXPECT_EQ(node.rule, c.state) << c.name;
    EXPECT_TRUE(HasRefusedNode(report)) << c.name;
    std::string advice = NodeAdvice(node, report);
    EXPECT_FALSE(advice.empty()) << c.name;
    EXPECT_NE(advice.find(c.advice), std::string::npos) << c.name << ": " << advice;

    std::string text = FormatDoctorReport(report);
    EXPECT_NE(text.find(refused.devnode + ": " + advice), std::string::npos) << c.name << "\n" << text;
    // The rule's folder holds a quote and a space: the command keeps the path one shell word.
    const std::string command =
        "sudo install -m 644 '/opt/Korvane'\\''s build/udev/70-korvane.rules' /etc/udev/rules.d/";
    // Comparing the two bools checks both directions: the command must appear for a missing or old
    // rule and must not appear for a current one. In the shell text, '\'' closes the quoted word,
    // adds a literal quote and opens it again.
    EXPECT_EQ(text.find(command) != std::string::npos, c.shows_command) << c.name << "\n" << text;
  }
}

}  // namespace
