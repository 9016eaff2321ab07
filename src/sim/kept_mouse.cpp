/*
 * Stores the virtual mouse as lines of text and restores it, with one table of fields driving both
 * directions. Start first reads the file into the mouse and strands a device if a flash was
 * recorded, then wraps the command handlers and sets the transfer listeners, and finally saves
 * once. After that, changed settings reach the file through the wrapped handlers and flash
 * progress through the listeners, both ending in Save. The keeper's mutex guards the flash record
 * and the file write.
 */
#include "sim/kept_mouse.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "sim/virtual_mice.h"
#include "sim/virtual_mouse.h"

namespace sim {

namespace {

// ReadKeptMouseText compares this whole line, so changing it makes every file written before the
// change count as foreign.
constexpr char kFirstLine[] = "korvane virtual mouse 1";
constexpr size_t kMaxFileBytes = 16 * 1024;

// One line of the file: a name and a fixed count of numbers, each at most `max`, read into and written
// from the fields of a KeptMouse.
struct Field {
  // The name is what the file carries: after a rename, lines under the old name are ignored and
  // the mouse keeps its own value. Both functions expect an index below count.
  const char* name;
  size_t count;
  uint32_t max;
  std::function<uint32_t(const KeptMouse&, size_t)> get;
  std::function<void(KeptMouse&, size_t, uint32_t)> set;
};

template <class T>
Field Scalar(const char* name, T MouseSettings::*member) {
  // The maximum is T with all bits set, 255 for a uint8_t, so the cast back to T in the setter
  // loses nothing. The lambdas copy the member pointer and stay valid after this function returns.
  return {name, 1, static_cast<uint32_t>(T(~T(0))),
          [member](const KeptMouse& k, size_t) { return static_cast<uint32_t>(k.state.settings.*member); },
          [member](KeptMouse& k, size_t, uint32_t v) { k.state.settings.*member = static_cast<T>(v); }};
}

template <class T, size_t N>
Field Array(const char* name, std::array<T, N> MouseSettings::*member, uint32_t max) {
  // The caller gives the maximum because an element may use fewer bits than its type has: a colour
  // stops at 0xFFFFFF.
  return {
      name, N, max,
      [member](const KeptMouse& k, size_t i) { return static_cast<uint32_t>((k.state.settings.*member)[i]); },
      [member](KeptMouse& k, size_t i, uint32_t v) { (k.state.settings.*member)[i] = static_cast<T>(v); }};
}

const std::vector<Field>& Fields() {
  // Built on the first call and shared from then on. The order here is the order of the lines
  // written; reading looks fields up by name, so lines may come in another order.
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    f.push_back({"firmware", 2, 0xFF,
                 [](const KeptMouse& k, size_t i) -> uint32_t {
                   return i == 0 ? k.state.firmware_major : k.state.firmware_minor;
                 },
                 [](KeptMouse& k, size_t i, uint32_t v) {
                   (i == 0 ? k.state.firmware_major : k.state.firmware_minor) = static_cast<uint8_t>(v);
                 }});
    f.push_back(Scalar("report_rate", &MouseSettings::report_rate));
    f.push_back(Scalar("dpi_count", &MouseSettings::dpi_count));
    f.push_back(Scalar("dpi_index", &MouseSettings::dpi_index));
    f.push_back(Array("dpi_x", &MouseSettings::dpi_x, 0xFFFF));
    f.push_back(Array("dpi_y", &MouseSettings::dpi_y, 0xFFFF));
    f.push_back(Array("dpi_colours", &MouseSettings::dpi_colours, 0xFFFFFF));
    f.push_back(Scalar("light_mode", &MouseSettings::light_mode));
    for (size_t mode = 0; mode < kSimLightModes; ++mode) {
      static const char* const kNames[kSimLightModes] = {"light0", "light1", "light2",
                                                         "light3", "light4", "light5"};
      // One line per mode: brightness, speed, then the colours, so number 2 of the line is
      // colours[0].
      f.push_back({kNames[mode], 2 + kSimLightColours, 0xFFFFFF,
                   [mode](const KeptMouse& k, size_t i) -> uint32_t {
                     const LightModeSettings& light = k.state.settings.lights[mode];
                     if (i == 0) return light.brightness;
                     if (i == 1) return light.speed;
                     return light.colours[i - 2];
                   },
                   [mode](KeptMouse& k, size_t i, uint32_t v) {
                     LightModeSettings& light = k.state.settings.lights[mode];
                     if (i == 0) {
                       light.brightness = static_cast<uint8_t>(v & 0xFF);
                     } else if (i == 1) {
                       light.speed = static_cast<uint8_t>(v & 0xFF);
                     } else {
                       light.colours[i - 2] = v;
                     }
                   }});
    }
    f.push_back(Scalar("liftoff_height", &MouseSettings::liftoff_height));
    f.push_back(Scalar("sensor_option_8", &MouseSettings::sensor_option_8));
    f.push_back(Scalar("sensor_option_4", &MouseSettings::sensor_option_4));
    f.push_back(Scalar("sleep_light", &MouseSettings::sleep_light));
    f.push_back(Scalar("move_wakeup", &MouseSettings::move_wakeup));
    f.push_back(Scalar("move_closelight", &MouseSettings::move_closelight));
    f.push_back(Scalar("button_respondtime", &MouseSettings::button_respondtime));
    // The slots are flattened to three numbers each: number 31 is byte 1 of slot 10.
    f.push_back(
        {"buttons", kSimButtonSlots * 3, 0xFF,
         [](const KeptMouse& k, size_t i) -> uint32_t { return k.state.settings.buttons[i / 3][i % 3]; },
         [](KeptMouse& k, size_t i, uint32_t v) {
           k.state.settings.buttons[i / 3][i % 3] = static_cast<uint8_t>(v);
         }});
    return f;
  }();
  return fields;
}

// The numbers of a line's value: exactly `count`, each a decimal within `max`.
std::optional<std::vector<uint32_t>> Numbers(std::string_view value, size_t count, uint32_t max) {
  std::vector<uint32_t> numbers;
  size_t at = 0;
  while (at < value.size()) {
    if (value[at] == ' ') {
      ++at;
      continue;
    }
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), number);
    // from_chars takes no sign for an unsigned type and reports a number too big for 32 bits as an
    // error. The size test comes before the push, so one number too many refuses the line.
    if (error != std::errc() || number > max || numbers.size() == count) return std::nullopt;
    numbers.push_back(number);
    at = static_cast<size_t>(end - value.data());
    // A number must end at a space or at the end of the value, so "12x" is refused instead of
    // being read as 12.
    if (at < value.size() && value[at] != ' ') return std::nullopt;
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the text, which must outlive them. A final newline adds no empty line:
  // "a\nb" and "a\nb\n" both give two lines. A carriage return stays part of its line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string KeptMouseText(const std::string& model, const KeptMouse& kept) {
  // The reader expects the first line and the model at these two positions; the lines after them
  // are found by name.
  std::string text = std::string(kFirstLine) + "\nmodel=" + model + "\nflash_on=" + kept.flash_on + "\n";
  for (const Field& field : Fields()) {
    text += field.name;
    text += '=';
    for (size_t i = 0; i < field.count; ++i) {
      if (i > 0) text += ' ';
      text += std::to_string(field.get(kept, i));
    }
    text += '\n';
  }
  return text;
}

bool ReadKeptMouseText(std::string_view text, const std::string& model, KeptMouse& kept) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() < 2 || lines[0] != kFirstLine || lines[1] != "model=" + model) return false;
  // Starting from a copy of the caller's values is what lets a missing or bad line leave its field
  // as it was. If a name comes twice, the later acceptable line wins.
  KeptMouse read = kept;
  for (size_t n = 2; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (name == "flash_on") {
      // An unknown device name leaves the earlier value, while an empty value is accepted and
      // means no flash.
      if (value == "cable" || value == "receiver" || value.empty()) read.flash_on = std::string(value);
      continue;
    }
    for (const Field& field : Fields()) {
      if (name != field.name) continue;
      // The whole line is checked before the first set, so an array is not left half replaced by a
      // bad number near its end.
      if (std::optional<std::vector<uint32_t>> numbers = Numbers(value, field.count, field.max)) {
        for (size_t i = 0; i < field.count; ++i) field.set(read, i, (*numbers)[i]);
      }
      break;
    }
  }
  kept = std::move(read);
  return true;
}

std::shared_ptr<MouseKeeper> MouseKeeper::Start(std::filesystem::path file, std::string model,
                                                Simulation& simulation) {
  auto keeper = std::make_shared<MouseKeeper>(std::move(file), std::move(model));
  // Without a mouse the keeper is returned idle: the file is neither read nor written.
  if (!simulation.mouse) return keeper;
  const std::filesystem::path& kept_file = keeper->File();
  VirtualMouse& mouse = *simulation.mouse;
  // If the file cannot be read or is refused, this stays the mouse's present state with no flash
  // recorded, and the steps below run on that.
  KeptMouse kept{mouse.State(), {}};
  std::string text;
  if (ReadFileBytes(kept_file, text, kMaxFileBytes)) {
    if (ReadKeptMouseText(text, keeper->model_, kept)) {
      mouse.SetState(kept.state);
      Log(kLogInfo, "simulate: the virtual mouse as kept in %s", kept_file.c_str());
    } else {
      Log(kLogInfo, "simulate: %s keeps another mouse; starting afresh", kept_file.c_str());
    }
  }
  // Null also when the recorded device is not part of this simulation; the save at the end of
  // Start then drops the record.
  VirtualDevice* stranded = kept.flash_on == "cable" ? static_cast<VirtualDevice*>(simulation.cable.get())
                            : kept.flash_on == "receiver"
                                ? static_cast<VirtualDevice*>(simulation.receiver.get())
                                : nullptr;
  if (stranded) {
    // The flash of the last run broke off: the mouse waits in update mode until one completes.
    Log(kLogInfo, "simulate: a flash was under way on the %s when the last run ended", kept.flash_on.c_str());
    stranded->SetStranded(true);
    // Without this the save at the end of Start would erase the record, and a run ending before
    // the flash is done would not strand the device again. No handler or listener shares the
    // keeper yet, so no lock is taken.
    keeper->flash_on_ = kept.flash_on;
  }
  for (const auto& [code, handler] : DefaultCommandHandlers()) {
    // Under the mouse's lock: the state is written from the handler's own view of it.
    mouse.SetHandler(code, [keeper, handler](MouseState& state, std::span<const uint8_t> request) {
      // Comparing with a copy keeps reads, refused requests and writes of the value already held
      // from touching the file.
      const MouseSettings before = state.settings;
      CommandAnswer answer = handler(state, request);
      if (!(state.settings == before)) keeper->Save(state);
      return answer;
    });
  }
  // The device holds the listener, the listener the mouse: a weak link back, so that no cycle is made.
  std::weak_ptr<VirtualMouse> weak = simulation.mouse;
  // The reference to keeper is used only during the two calls below; each listener stores its own
  // shared copy. The name is kept as a bare pointer, which is fine for string literals.
  auto listen = [&keeper, weak](VirtualDevice* device, const char* name) {
    if (!device) return;
    device->SetTransferListener([keeper, weak, name](bool under_way) {
      if (std::shared_ptr<VirtualMouse> shared = weak.lock())
        keeper->FlashUnderWay(shared->State(), name, under_way);
    });
  };
  listen(simulation.cable.get(), "cable");
  listen(simulation.receiver.get(), "receiver");
  // Writes the file at once, even if no command follows, and replaces one that was kept for
  // another model.
  keeper->Save(mouse.State());
  return keeper;
}

void MouseKeeper::Save(const MouseState& state) {
  // The lock spans the file write too, so two saves cannot overlap and flash_on_ cannot change
  // while the text is built. A failed write is only logged, and the mouse carries on.
  std::lock_guard lock(mutex_);
  if (!WriteFileAtomic(file_, KeptMouseText(model_, KeptMouse{state, flash_on_})))
    Log(kLogWarn, "simulate: the virtual mouse could not be kept in %s", file_.c_str());
}

void MouseKeeper::FlashUnderWay(const MouseState& state, const char* device, bool under_way) {
  {
    // The inner scope releases the mutex before Save locks it again; std::mutex is not recursive,
    // so holding it across the call would deadlock.
    std::lock_guard lock(mutex_);
    flash_on_ = under_way ? device : "";
  }
  Save(state);
}

}  // namespace sim
