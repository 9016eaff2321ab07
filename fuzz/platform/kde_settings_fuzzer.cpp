// Plasma's settings files are the user's, edited by hand and by every KDE program: whatever they hold,
// reading them must give values in range, and a value written must be the value read back, with the
// lines that are not ours kept. The input is both kcminputrc and kdeglobals.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "fuzz/fuzz_folder.h"
#include "platform/pointer_settings.h"

namespace {

void InRange(const platform::PointerState& state) {
  if (!state.speed || *state.speed < platform::kMinPointerSpeed || *state.speed > platform::kMaxPointerSpeed)
    std::abort();
  if (!state.wheel_lines || *state.wheel_lines < platform::kMinWheelLines ||
      *state.wheel_lines > platform::kMaxWheelLines)
    std::abort();
  if (!state.double_click_ms || *state.double_click_ms <= 0 || !state.precision) std::abort();
}

// The lines of a file that hold none of our keys, in order.
std::vector<std::string> OtherLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    if (line.find("XLbInpt") == std::string::npos && line.find("WheelScrollLines") == std::string::npos &&
        line.find("DoubleClickInterval") == std::string::npos && !line.empty())
      lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder root("korvane-kde-fuzz");
  const std::string content(reinterpret_cast<const char*>(data), size);
  for (const char* file : {"kcminputrc", "kdeglobals"})
    if (!WriteFileAtomic(root.path / file, content)) return 0;
  std::unique_ptr<platform::PointerSettings> kde = platform::MakeKdePointerSettings(root.path, false);
  InRange(kde->Read());

  if (!kde->SetSpeed(7) || !kde->SetPrecision(false) || !kde->SetWheelLines(5) ||
      !kde->SetDoubleClickTime(520))
    return 0;
  const platform::PointerState state = kde->Read();
  if (state.speed != 7 || state.precision != false || state.wheel_lines != 5 || state.double_click_ms != 520)
    std::abort();
  // Every other line survives, in its order.
  for (const char* file : {"kcminputrc", "kdeglobals"}) {
    std::string written;
    if (!ReadFileBytes(root.path / file, written)) std::abort();
    const std::vector<std::string> before = OtherLines(content);
    const std::vector<std::string> after = OtherLines(written);
    size_t at = 0;
    for (const std::string& line : after)
      if (at < before.size() && line == before[at]) ++at;
    if (at != before.size()) std::abort();
  }
  return 0;
}
