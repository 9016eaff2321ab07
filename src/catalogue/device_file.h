// A model's device file (device/<device_attr>.xml) read into a record: picture, pages, buttons with their
// callouts and default functions, light zones, and the DPI and performance defaults. Reading only; the
// pages apply the record, and WriteModelDefaults writes its defaults into the settings store.
//
// Elements are found by forward search among siblings, so they count only in this order:
//   mouse > image_file, menu, custom, firmware, mouse_key (> key...), mouse_info (> light_info)
//   mouse > mouse_info > dpi_info (> dpi_1 ... dpi_6), report_rate, sleep_light, move_wakeup,
//                        move_closelight, lod, button_respondtime
// (the defaults are a second pass from the start of mouse_info, as when they are applied). An element that
// is absent reads as "not present" so that the caller can keep what it had. Integers read as atoi reads
// them; colours with ParseColour; rects with ParseCalloutRect.
//
// Threads: pure functions over the records; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One physical button of the model, in display order.
struct DeviceButton {
  std::u16string name;  // `name` as written: text id of the button's caption
  int name_text_id = 0;
  int key_value = 0;          // button number used in the button assignment (the mouse's slot)
  int direction = 0;          // side of the callout label, for the mouse picture control
  int x1 = 0, x2 = 0, y = 0;  // `rect` x1#x2#y: callout line from (x1, y) to (x2, y)
  std::u16string func_desc;   // `func_desc` as written: text id of the default function's caption
  int func_desc_text_id = 0;
  bool dashed = false;  // `dashed` == 1
  int func_type = 0;    // default function: type and value
  int func_value = 0;
};

// The five `custom` switches; each is on when its attribute is exactly 1.
struct DeviceShowFlags {
  bool dpi_tips = true;      // DPI popup on DPI changes
  bool save_tips = true;     // saving notice while settings are written
  bool lod = true;           // lift-off distance controls
  bool sensor = true;        // sensor option controls
  bool respond_time = true;  // kept only
};

struct DeviceDpiStage {
  bool present = false;       // false: `dpi_<n>` absent, the stage's stored values stay
  int value = 0;              // DPI
  std::u16string colour;      // `color` as written
  uint32_t rgb = 0;           // R + G x 256 + B x 65536 (ParseColour)
  bool colour_valid = false;  // the text was "#RRGGBB"; rgb is 0 otherwise
};

struct DeviceDpiDefaults {
  int default_dpi = 0;  // initial current stage ("dpi_index")
  int dpi_count = 0;    // number of stages ("dpi_count" and "dpi_flag")
  std::array<DeviceDpiStage, 6> stages;
};

// The performance defaults after `dpi_info`; each absent element leaves its setting unchanged.
struct DevicePerformanceDefaults {
  std::optional<int> report_rate;  // `report_rate` > `default_value`; also the page's report-rate level
  std::optional<int> sleep_light;
  std::optional<int> move_wakeup;
  std::optional<int> move_closelight;
  std::optional<int> lod;  // "liftoff_height"; also the page's default
  std::optional<int> button_respondtime;
};

struct DeviceDescription {
  std::optional<std::u16string> mouse_image;   // `image_file` > `mouse_img`; shown as "device/" + value
  std::optional<bool> has_lights;              // `menu` > `light` == 1; absent: the lighting page stays
  std::optional<DeviceShowFlags> show_flags;   // `custom`; absent: the switches stay as they were
  std::optional<std::u16string> firmware_url;  // `firmware` > `url`; non-empty enables the firmware check
  std::u16string firmware_public_key;          // `firmware` > `public_key` (ParsePublicKeyHex)
  bool has_buttons = false;                    // `mouse_key` present (the button lists are rebuilt)
  std::vector<DeviceButton> buttons;
  std::optional<std::array<bool, 6>> light_zones;  // `light_info` > `light_1` ... `light_6` `enable` == 1
  std::optional<DeviceDpiDefaults> dpi;            // `dpi_info`; absent: the DPI settings stay
  DevicePerformanceDefaults performance;
  int sensor_id = 0;  // `dpi_info` > `sensor`: the sensor the model is built with (data checks only; the
                      // program takes the sensor from the device)
  int max_report_rate_hz = 0;  // `report_rate` > `max_hz`: the model's fastest rate, 0 when not given
                               // (the virtual mouse only; the program takes it from the device)
};

// module_folder / "device" / (device_attr + ".xml").
std::filesystem::path DeviceFilePath(const std::filesystem::path& module_folder,
                                     const std::u16string& device_attr);

// Reads a device file into out (reset first). False, with out reset, when the file cannot be loaded or is
// not well-formed: the caller keeps the pages' previous state. A well-formed file whose root is not
// `mouse` gives true and an empty record.
bool ReadDeviceFile(const std::filesystem::path& file, DeviceDescription& out);

// An element that the reader passes by: it stands before `after`, which the reader looks for first at
// the same level, so it reads as absent.
struct MisplacedElement {
  std::u16string element;
  std::u16string after;
};

// The first element that reading `file` would pass by, in the order the reader looks for them; nullopt
// when every element read stands where the reader finds it, or when the file does not load (which
// ReadDeviceFile reports). For the data checks: a model added with its elements in another order loses
// them without a word.
std::optional<MisplacedElement> FindMisplacedElement(const std::filesystem::path& file);
