/*
 * Checks whether this process can open each plugged-in node of a catalogued device, and turns the
 * findings into advice. RunPermissionDoctor reads the installed rule first, because each node's
 * rule state is judged against its ids, then enumerates by catalogue id, inspects the file behind
 * each path and tries to open it. HasRefusedNode, NodeAdvice and FormatDoctorReport work from the
 * finished report and do not touch the nodes again.
 */
#include "access/permission_doctor.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/device_catalogue.h"
#include "transport/hid_api.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxRuleBytes = 1 << 20;

// The name is copied into a string at once, because a later lookup may overwrite the storage
// getpwuid returns. An id without an account is shown as its decimal number.
std::string UserName(uid_t uid) {
  if (const passwd* pw = getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* gr = getgrgid(gid); gr && gr->gr_name) return gr->gr_name;
  return std::to_string(gid);
}

// Reads the low three bits as one rwx triple, so 6 gives "rw-"; higher bits are ignored.
std::string Perm(unsigned bits) {
  std::string text = "---";
  if (bits & 4) text[0] = 'r';
  if (bits & 2) text[1] = 'w';
  if (bits & 1) text[2] = 'x';
  return text;
}

// The buffer holds the 4-byte header and up to 127 entries of 8 bytes (1020 bytes). A missing ACL,
// a file system without ACLs and a larger value all make getxattr return a negative size, and the
// result is then empty.
std::string ReadAcl(const std::string& path) {
  unsigned char buffer[1024];
  const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof(buffer));
  if (size < 0) return {};
  return AclEntriesText({buffer, static_cast<size_t>(size)});
}

// Inside single quotes the shell takes every character literally except the quote itself. That one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04x", value);
  return text;
}

// Several modes may share one USB id; the first in catalogue order gives the label.
std::string DeviceLabel(const DeviceCatalogue& catalogue, UsbId id) {
  for (const DeviceModel& mode : catalogue.modes) {
    if (mode.vendor_id == id.vendor_id && mode.product_id == id.product_id) {
      std::string label = WideToUtf8(mode.name);
      if (!mode.description.empty()) label += ", " + WideToUtf8(mode.description);
      return label;
    }
  }
  return "unknown";
}

// Leaves the defaults in place on the early return, so is_node stays false and the owner, mode and
// ACL stay unset.
void InspectNode(NodeAccess& node) {
  struct stat info {};
  if (stat(node.path.c_str(), &info) != 0 ||
      !(S_ISCHR(info.st_mode) || S_ISREG(info.st_mode) || S_ISSOCK(info.st_mode))) {
    return;  // not a file: a virtual device, or a node gone since the enumeration
  }
  node.is_node = true;
  node.owner = UserName(info.st_uid) + ":" + GroupName(info.st_gid);
  // Drops the file type bits and keeps the permission and special bits: 020660 for a character
  // device becomes 0660.
  node.mode = info.st_mode & 07777;
  node.acl = ReadAcl(node.path);
  // The kernel decides here, so ACL entries count as well as the mode bits. This can differ from
  // opens, which NodeAdvice relies on.
  node.allowed = access(node.path.c_str(), R_OK | W_OK) == 0;
}

std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

const char* RuleWord(RuleState state) {
  switch (state) {
    case RuleState::kCurrent:
      return "installed";
    case RuleState::kOld:
      return "old";
    case RuleState::kMissing:
      break;
  }
  return "missing";
}

}  // namespace

DoctorSetup SystemDoctorSetup(const fs::path& module_folder) {
  DoctorSetup setup;
  setup.rule_folders = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                        "/lib/udev/rules.d"};
  setup.shipped_rule = module_folder / "udev" / std::string(kUdevRuleFileName);
  return setup;
}

std::string AclEntriesText(std::span<const uint8_t> xattr) {
  if (xattr.size() < 4) return {};
  auto u16 = [&](size_t at) { return static_cast<unsigned>(xattr[at] | (xattr[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(xattr[at] | (xattr[at + 1] << 8) | (xattr[at + 2] << 16) |
                                 (static_cast<uint32_t>(xattr[at + 3]) << 24));
  };
  if (u32(0) != 2) return {};
  // Only these two tags carry a meaningful id. Entries for the owner, owning group, mask and
  // others are skipped, so the permissions printed are the entry's own, not reduced by the mask.
  constexpr unsigned kUser = 0x02;
  constexpr unsigned kGroup = 0x08;
  std::string text;
  // Entries start at 4, 12, 20 and so on; a trailing piece shorter than 8 bytes is ignored.
  for (size_t at = 4; at + 8 <= xattr.size(); at += 8) {
    unsigned tag = u16(at);
    if (tag != kUser && tag != kGroup) continue;
    if (!text.empty()) text += ',';
    uint32_t id = u32(at + 4);
    text += tag == kUser ? "user:" + UserName(id) : "group:" + GroupName(id);
    text += ":" + Perm(u16(at + 2));
  }
  return text;
}

InstalledRule FindInstalledRule(const std::vector<fs::path>& folders) {
  InstalledRule rule;
  for (const fs::path& folder : folders) {
    fs::path file = folder / std::string(kUdevRuleFileName);
    std::string text;
    std::error_code ec;
    // A file that is absent, not regular or not readable does not end the search; the next folder
    // is tried.
    if (!fs::is_regular_file(file, ec) || !ReadFileBytes(file, text, kMaxRuleBytes)) continue;
    rule.found = true;
    rule.file = file;
    // May be empty for a file that grants nothing, while found stays true: every node then counts
    // as kOld, not kMissing.
    rule.ids = UdevRuleIds(text);
    break;
  }
  return rule;
}

DoctorReport RunPermissionDoctor(device::HidApi& api, const DeviceCatalogue& catalogue,
                                 const DoctorSetup& setup) {
  DoctorReport report;
  report.rule = FindInstalledRule(setup.rule_folders);
  report.install_command = RuleInstallCommand(setup.shipped_rule);
  // hidapi lists a node once per top-level collection (a boot mouse's outer and inner one): the node's
  // rights and whether it opens are the same for each, so it gets one row.
  std::set<std::string> seen;
  for (UsbId id : CatalogueUsbIds(catalogue)) {
    for (const device::HidInterfaceInfo& info : api.Enumerate(id.vendor_id, id.product_id)) {
      if (!seen.insert(info.path).second) continue;
      NodeAccess node;
      node.device = DeviceLabel(catalogue, id);
      node.id = id;
      node.interface_number = info.interface_number;
      node.path = info.path;
      InspectNode(node);
      // Tried whatever InspectNode found: a virtual device has no file rights to judge, and a node
      // with sufficient rights may still refuse to open.
      node.opens = api.OpenPath(info.path) != nullptr;
      if (report.rule.found) {
        // binary_search needs sorted ids, which UdevRuleIds guarantees. Without an installed rule
        // the state keeps its default, kMissing.
        node.rule = std::binary_search(report.rule.ids.begin(), report.rule.ids.end(), id)
                        ? RuleState::kCurrent
                        : RuleState::kOld;
      }
      report.nodes.push_back(std::move(node));
    }
  }
  return report;
}

// False for an empty list, so having no device is not reported as a refusal.
bool HasRefusedNode(const DoctorReport& report) {
  return std::any_of(report.nodes.begin(), report.nodes.end(), [](const NodeAccess& n) { return !n.opens; });
}

// The first matching cause wins, so the order matters: a virtual device has no use for a rule, and
// the node's rights are considered only once the installed rule covers its id.
std::string NodeAdvice(const NodeAccess& node, const DoctorReport& report) {
  if (node.opens) return {};
  if (!node.is_node) return "the virtual device does not answer; start Korvane again";
  switch (node.rule) {
    case RuleState::kMissing:
      return "no udev rule gives you access: install it with the command below";
    case RuleState::kOld:
      return report.rule.file.string() +
             " is older than this model: install the current rule with the command below";
    case RuleState::kCurrent:
      break;
  }
  if (!node.allowed) {
    return "the rule is installed but this node gives you no access yet: unplug the device and plug it in "
           "again (a session without a seat, such as ssh or su, never gets access)";
  }
  return "you may use this node, yet it does not open: another program may hold it; see korvane --log";
}

std::string FormatDoctorReport(const DoctorReport& report) {
  std::string text = "Korvane permission doctor\n\n";
  text += "udev rule: ";
  if (report.rule.found) {
    size_t ids = report.rule.ids.size();
    text += report.rule.file.string() + " (grants " + std::to_string(ids) +
            (ids == 1 ? " device id)\n" : " device ids)\n");
  } else {
    text += "not installed\n";
  }
  text += "user:      " + UserName(geteuid()) + "\n\n";
  // Returns before the table and the closing advice; with no nodes, all_open would stay true and
  // claim that every node opens.
  if (report.nodes.empty()) {
    text += "No supported device is plugged in.\n";
    if (!report.rule.found) {
      text += "\nWithout the udev rule, a device plugged in will not open for you. To install it, run:\n  " +
              report.install_command + "\n";
    }
    return text;
  }

  const char* headings[] = {"device", "id", "if", "node", "owner", "mode", "ACL", "opens", "rule"};
  // The headings are the first row, so they count towards the column widths like any other cell.
  std::vector<std::vector<std::string>> rows;
  rows.push_back({std::begin(headings), std::end(headings)});
  for (const NodeAccess& node : report.nodes) {
    char mode[8];
    std::snprintf(mode, sizeof(mode), "%04o", node.mode);
    rows.push_back({node.device, Hex4(node.id.vendor_id) + ":" + Hex4(node.id.product_id),
                    std::to_string(node.interface_number), node.path, node.is_node ? node.owner : "-",
                    node.is_node ? mode : "-", node.is_node && !node.acl.empty() ? node.acl : "-",
                    node.opens ? "yes" : "no", node.is_node ? RuleWord(node.rule) : "-"});
  }
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    // Each column but the last is padded to its widest cell plus two spaces: a widest cell of 10
    // makes the column 12. The last stays unpadded to avoid trailing spaces.
    for (size_t i = 0; i < row.size(); ++i)
      line += (i + 1 < row.size() ? Pad(row[i], widths[i] + 2) : row[i]);
    text += line + "\n";
  }

  text += "\n";
  // Collected over all refused nodes so that the install command is printed once, after the
  // advice, however many nodes need it.
  bool need_rule = false;
  bool all_open = true;
  for (const NodeAccess& node : report.nodes) {
    if (node.opens) continue;
    all_open = false;
    text += node.path + ": " + NodeAdvice(node, report) + "\n";
    if (node.is_node && node.rule != RuleState::kCurrent) need_rule = true;
  }
  if (all_open) text += "Every node opens: nothing to do.\n";
  if (need_rule) text += "\nTo install the rule, run:\n  " + report.install_command + "\n";
  return text;
}

// The steps are joined by &&, so a failed copy stops the rest. The reload makes udev read the new
// file, and the trigger then replays events for hidraw nodes already present, which would
// otherwise keep their old rights.
std::string RuleInstallCommand(const fs::path& shipped_rule) {
  return "sudo install -m 644 " + ShellQuote(shipped_rule.string()) +
         " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm trigger --action=change "
         "--subsystem-match=hidraw";
}
