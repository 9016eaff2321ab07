// Build step: the files whose content follows the catalogue's USB ids.
//   korvane_catalogue_files udev-rule CONFIG_XML OUT
//   korvane_catalogue_files metainfo CONFIG_XML TEMPLATE OUT   (replaces the line holding %PROVIDES%)
// A catalogue that does not load, lists no id, or has a mode without a usable id fails the build: a rule
// that silently misses a model would leave its users without access.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "access/udev_rule.h"
#include "base/files.h"
#include "catalogue/device_catalogue.h"

namespace {

constexpr size_t kMaxTemplateBytes = 1 << 20;

bool LoadIds(const std::filesystem::path& config, std::vector<UsbId>& ids) {
  DeviceCatalogue catalogue;
  if (!ReadDeviceCatalogue(config, config.parent_path() / "skins" / "default", catalogue)) {
    std::fprintf(stderr, "%s: cannot read the catalogue\n", config.c_str());
    return false;
  }
  int bad = 0;
  ids = CatalogueUsbIds(catalogue, &bad);
  if (bad > 0) {
    std::fprintf(stderr, "%s: %d mode(s) without a usable vid/pid (1 to ffff, hexadecimal)\n", config.c_str(),
                 bad);
    return false;
  }
  if (ids.empty()) {
    std::fprintf(stderr, "%s: no USB ids\n", config.c_str());
    return false;
  }
  return true;
}

bool Write(const std::filesystem::path& out, const std::string& text) {
  std::FILE* file = std::fopen(out.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "%s: cannot write\n", out.c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "%s: write failed\n", out.c_str());
  return ok;
}

bool Metainfo(const std::vector<UsbId>& ids, const std::filesystem::path& template_file,
              const std::filesystem::path& out) {
  std::string text;
  if (!ReadFileBytes(template_file, text, kMaxTemplateBytes)) {
    std::fprintf(stderr, "%s: cannot read\n", template_file.c_str());
    return false;
  }
  constexpr std::string_view kMark = "%PROVIDES%";
  size_t at = text.find(kMark);
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s: no %s line\n", template_file.c_str(), std::string(kMark).c_str());
    return false;
  }
  size_t line_start = text.rfind('\n', at);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  size_t line_end = text.find('\n', at);
  line_end = line_end == std::string::npos ? text.size() : line_end + 1;
  std::string indent = text.substr(line_start, at - line_start);
  text.replace(line_start, line_end - line_start, ModaliasProvides(ids, indent));
  return Write(out, text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  std::vector<UsbId> ids;
  if (mode == "udev-rule" && argc == 4) {
    return LoadIds(argv[2], ids) && Write(argv[3], UdevRuleText(ids)) ? 0 : 1;
  }
  if (mode == "metainfo" && argc == 5) {
    return LoadIds(argv[2], ids) && Metainfo(ids, argv[3], argv[4]) ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: %s udev-rule CONFIG_XML OUT\n"
               "       %s metainfo CONFIG_XML TEMPLATE OUT\n",
               argv[0], argv[0]);
  return 2;
}
