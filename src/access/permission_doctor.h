// The permission doctor: for every catalogued device plugged in now, whether Korvane may open its nodes,
// and if not, why and what to do. `korvane --doctor` prints its report; the home view uses it to say
// "your mouse is there but may not be opened" instead of "no device".
//
// Reads the file system (stat, access, the node's ACL, the udev rules folders) and opens each interface
// once through the given HidApi. Any thread; it opens devices, so not while the worker talks to them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "access/udev_rule.h"

struct DeviceCatalogue;
namespace device {
class HidApi;
}

// The rule file udev uses: the first kUdevRuleFileName in its folders' precedence order (a file in
// /etc hides the same name in /run and /usr/lib).
struct InstalledRule {
  bool found = false;
  std::filesystem::path file;
  std::vector<UsbId> ids;  // what it grants (UdevRuleIds)
};

enum class RuleState {
  kCurrent,  // the installed rule grants this id
  kOld,      // a rule is installed but lacks this id (it predates the model)
  kMissing,  // no rule is installed
};

struct NodeAccess {
  std::string device;  // model name and connection, from the catalogue
  UsbId id;
  int interface_number = -1;
  std::string path;
  bool is_node = false;  // path is a device node (false: a virtual device of --simulate)
  std::string owner;     // "user:group" of the node; empty when not a node
  unsigned mode = 0;     // permission bits of the node
  std::string acl;       // named entries of its access ACL ("user:alice:rw-"), comma-separated
  bool allowed = false;  // the rights of the node let this process read and write it
  bool opens = false;    // HidApi::OpenPath succeeded
  RuleState rule = RuleState::kMissing;
};

struct DoctorSetup {
  std::vector<std::filesystem::path> rule_folders;  // udev's, in precedence order
  std::filesystem::path shipped_rule;               // the rule beside the program (udev/ in its folder)
};

// udev's folders (/etc, /run, /usr/lib, /lib) and module_folder / "udev" / the rule.
DoctorSetup SystemDoctorSetup(const std::filesystem::path& module_folder);

struct DoctorReport {
  InstalledRule rule;
  std::vector<NodeAccess> nodes;  // in catalogue order of the ids, then as enumerated
  std::string install_command;    // one shell line that installs the shipped rule and applies it
};

InstalledRule FindInstalledRule(const std::vector<std::filesystem::path>& folders);

// The named user and group entries of an access ACL in the kernel's xattr layout (a 4-byte version 2,
// then 8-byte entries: tag, permissions, id), so no ACL library is needed for reading: "user:alice:rw-",
// comma-separated. Empty for another version, or a value too short to have one.
std::string AclEntriesText(std::span<const uint8_t> xattr);

DoctorReport RunPermissionDoctor(device::HidApi& api, const DeviceCatalogue& catalogue,
                                 const DoctorSetup& setup);

// True when a node the program uses is present but does not open: what the home view tells the user.
bool HasRefusedNode(const DoctorReport& report);

// What the user should do about one node, one sentence; empty when it opens.
std::string NodeAdvice(const NodeAccess& node, const DoctorReport& report);

// The report as text: the rule, a table of the nodes, what to do. Ends in a newline.
std::string FormatDoctorReport(const DoctorReport& report);

// "sudo install -m 644 'RULE' /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger
// ...": the rule's path is quoted for the shell, so any folder name stays one word.
std::string RuleInstallCommand(const std::filesystem::path& shipped_rule);
