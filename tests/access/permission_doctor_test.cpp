// The permission doctor over the virtual devices of --simulate, and how it finds the rule udev uses.
// The emulated hidraw nodes (tests/umockdev) cover real nodes that open and refuse.
#include "access/permission_doctor.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "catalogue/device_catalogue.h"
#include "sim/simulation.h"
#include "test_support/temp_dir.h"
#include "transport/hid_api.h"

namespace {

// Two modes that share name and vendor id and differ only in product id. The receiver is copied
// from the finished cable entry, so only its product id is set afterwards.
DeviceCatalogue GlideCatalogue() {
  DeviceCatalogue catalogue;
  DeviceModel cable;
  cable.name = u"Korvane Glide";
  cable.vendor_id = sim::kSimVendorId;
  cable.product_id = sim::kSimCableProductId;
  DeviceModel receiver = cable;
  receiver.product_id = sim::kSimReceiverProductId;
  catalogue.modes = {cable, receiver};
  return catalogue;
}

TEST(PermissionDoctor, VirtualDevicesOpenAndNeedNoRule) {
  TempDir empty;
  // The one folder to search is empty, so both runs below see a system without an installed rule.
  DoctorSetup setup{{empty.path()}, empty.path() / "70-korvane.rules"};
  sim::Simulation both = sim::CreateSimulation(sim::Scenario::kBoth);
  DoctorReport report = RunPermissionDoctor(*both.api, GlideCatalogue(), setup);
  ASSERT_EQ(report.nodes.size(), 4u);  // pointer and command interface of the cable mouse and receiver
  for (const NodeAccess& node : report.nodes) {
    EXPECT_FALSE(node.is_node) << node.path;
    EXPECT_TRUE(node.opens) << node.path;
  }
  // Although no rule is installed, the report asks for nothing, because access is judged by
  // whether the nodes open.
  EXPECT_FALSE(HasRefusedNode(report));
  std::string text = FormatDoctorReport(report);
  EXPECT_NE(text.find("Every node opens: nothing to do."), std::string::npos) << text;

  // With no device there is no node to judge by, so the missing rule now counts and the text must
  // carry the install command.
  sim::Simulation none = sim::CreateSimulation(sim::Scenario::kNone);
  report = RunPermissionDoctor(*none.api, GlideCatalogue(), setup);
  EXPECT_TRUE(report.nodes.empty());
  text = FormatDoctorReport(report);
  EXPECT_NE(text.find("No supported device is plugged in."), std::string::npos) << text;
  EXPECT_NE(text.find(report.install_command), std::string::npos) << "no rule: the command is offered\n"
                                                                  << text;
}

// hidapi's report of a node with two top-level collections: every interface listed twice.
class EachNodeTwice : public device::HidApi {
 public:
  // Keeps a reference only, so the wrapped API must outlive this object; the test below declares
  // the simulation first for that reason.
  explicit EachNodeTwice(device::HidApi& inner) : inner_(inner) {}
  std::vector<device::HidInterfaceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override {
    std::vector<device::HidInterfaceInfo> twice;
    // The copies go in side by side: interfaces A, B come out as A, A, B, B.
    for (const device::HidInterfaceInfo& info : inner_.Enumerate(vendor_id, product_id)) {
      twice.push_back(info);
      twice.push_back(info);
    }
    return twice;
  }
  std::unique_ptr<device::HidDevice> OpenPath(const std::string& path) override {
    return inner_.OpenPath(path);
  }

 private:
  device::HidApi& inner_;
};

TEST(PermissionDoctor, ANodeOfTwoCollectionsHasOneRow) {
  TempDir empty;
  DoctorSetup setup{{empty.path()}, empty.path() / "70-korvane.rules"};
  sim::Simulation both = sim::CreateSimulation(sim::Scenario::kBoth);
  EachNodeTwice api(*both.api);
  const DoctorReport report = RunPermissionDoctor(api, GlideCatalogue(), setup);
  // The doubled list has eight entries for four paths. The assertion also guards the two indexed
  // reads that follow.
  ASSERT_EQ(report.nodes.size(), 4u);
  // If repeats were kept, the first two rows would show the same path.
  EXPECT_NE(report.nodes[0].path, report.nodes[1].path);
}

TEST(PermissionDoctor, TheFirstFolderHoldingTheRuleWins) {
  TempDir etc, lib;
  const std::string name(kUdevRuleFileName);
  EXPECT_FALSE(FindInstalledRule({etc.path(), lib.path()}).found);

  // Only the second folder gets the file, so the search has to go on past a folder without it.
  WriteFileAtomic(lib.path() / name, UdevRuleText({{0x1209, 0x0001}, {0x1209, 0x0002}}));
  InstalledRule rule = FindInstalledRule({etc.path(), lib.path()});
  EXPECT_TRUE(rule.found);
  EXPECT_EQ(rule.file, lib.path() / name);
  EXPECT_EQ(rule.ids.size(), 2u);

  // A copy in /etc hides the packaged rule, also when it is older.
  WriteFileAtomic(etc.path() / name, UdevRuleText({{0x1209, 0x0002}}));
  // Both folders now hold the file. The first one listed wins alone: its single id is reported,
  // not merged with the two ids of the other.
  rule = FindInstalledRule({etc.path(), lib.path()});
  EXPECT_EQ(rule.file, etc.path() / name);
  EXPECT_EQ(rule.ids, (std::vector<UsbId>{{0x1209, 0x0002}}));
}

}  // namespace
