/*
 * Turns the text of --simulate, DEVICES or DEVICES:MODEL, into a scenario and the virtual model to
 * run it with. ResolveSimulateChoice parses the devices, finds the model in the catalogue and
 * reads its device file, then VirtualModelOf converts the findings into USB ids, sensor, report
 * rate and DPI codes. An unreadable device file, or a catalogue without a usable model when none
 * was named, only logs a warning and leaves defaults in place. A named model that is not found, or
 * a connection the model lacks, is an error.
 */
#include "cli/simulate_choice.h"

#include <optional>

#include "base/log.h"
#include "base/text.h"
#include "protocol/dpi_codes.h"
#include "protocol/sensor_limits.h"

namespace {

constexpr int kCableMode = 0;
constexpr int kReceiverMode = 1;

// The capability byte the identity answer carries for a fastest rate; nullopt for a rate no byte
// stands for.
std::optional<uint8_t> RateCapabilityOf(int max_hz) {
  switch (max_hz) {
    case 1000:
      return 0x00;
    case 2000:
      return 0x10;
    case 4000:
      return 0x20;
    case 8000:
      return 0x40;
    default:
      return std::nullopt;
  }
}

// The result points into `catalogue.modes`, so it is valid only while that catalogue lives
// unchanged. Null means the model has no entry for this mode.
const DeviceModel* ModeOf(const DeviceCatalogue& catalogue, const DeviceModel& model, int mode) {
  for (const DeviceModel& entry : catalogue.modes) {
    if (entry.device_type == model.device_type && entry.device_attr == model.device_attr &&
        entry.mode == mode)
      return &entry;
  }
  return nullptr;
}

std::string KnownModels(const DeviceCatalogue& catalogue) {
  std::string names;
  for (const DeviceModel& model : catalogue.models) {
    // Entries without a device_attr would show as blanks between the commas.
    if (model.device_attr.empty()) continue;
    names += (names.empty() ? "" : ", ") + WideToUtf8(model.device_attr);
  }
  return names.empty() ? "the catalogue has none" : "the models are " + names;
}

}  // namespace

// Starts from VirtualModel's own defaults and overwrites what the inputs supply. Without a
// description, the sensor, lights, report rate and DPI codes keep those defaults.
sim::VirtualModel VirtualModelOf(const DeviceCatalogue& catalogue, const DeviceModel& model,
                                 const DeviceDescription* description) {
  sim::VirtualModel virtual_model;
  const DeviceModel* cable = ModeOf(catalogue, model, kCableMode);
  const DeviceModel* receiver = ModeOf(catalogue, model, kReceiverMode);
  auto ids = [](const DeviceModel* mode) -> std::optional<sim::VirtualUsbIds> {
    if (!mode) return std::nullopt;
    return sim::VirtualUsbIds{static_cast<uint16_t>(mode->vendor_id),
                              static_cast<uint16_t>(mode->product_id)};
  };
  virtual_model.cable = ids(cable);
  virtual_model.receiver = ids(receiver);
  // The cable entry's id wins when both connections exist; the receiver's is used only without a
  // cable entry.
  if (const DeviceModel* named = cable ? cable : receiver)
    virtual_model.device_id = WideToUtf8(named->device_id);
  if (!description) return virtual_model;

  // The sensor has to be settled before the limits and DPI codes below, which are worked out from
  // it. An id of 0 or less keeps the default sensor.
  if (description->sensor_id > 0) virtual_model.sensor_id = static_cast<uint8_t>(description->sensor_id);
  if (description->has_lights) virtual_model.has_lights = *description->has_lights;
  if (auto capability = RateCapabilityOf(description->max_report_rate_hz))
    virtual_model.report_rate_capability = *capability;
  const SensorDpiLimits limits = DpiLimitsForSensor(virtual_model.sensor_id);
  for (size_t k = 0; k < sim::kSimStartDpi.size(); ++k) {
    // Each start value is brought into the sensor's range before it is coded, so the virtual mouse
    // does not start on a DPI outside its limits.
    const int code = DpiToCode(virtual_model.sensor_id, ClampDpiToLimits(sim::kSimStartDpi[k], limits));
    virtual_model.dpi_codes[k] = static_cast<uint16_t>(code);
  }
  return virtual_model;
}

bool ResolveSimulateChoice(std::string_view text, const std::filesystem::path& config_file,
                           SimulateChoice& out, std::string& error) {
  // Clears what an earlier call left. After an error `out` may be partly filled, so it counts only
  // when the result is true.
  out = SimulateChoice{};
  const size_t colon = text.find(':');
  // "both:X" splits at 4 into "both" and "X". Without a colon, substr takes the whole text and
  // `name` stays nullopt; "both:" has an empty name, which is not the same as none.
  const std::string_view devices = text.substr(0, colon);
  const std::optional<std::string_view> name =
      colon == std::string_view::npos ? std::nullopt : std::optional(text.substr(colon + 1));
  const std::string option = "--simulate=" + std::string(text);
  const std::optional<sim::Scenario> scenario = sim::ParseScenario(devices);
  if (!scenario) {
    error = option + ": unknown devices (both, cable, receiver, receiver-away, none), optionally :MODEL";
    return false;
  }
  out.scenario = *scenario;
  out.devices = std::string(devices);
  if (*scenario == sim::Scenario::kNone) {
    if (!name) return true;
    error = option + ": none plugs no mouse, so it takes no model";
    return false;
  }

  DeviceCatalogue catalogue;
  ReadDeviceCatalogue(config_file, {}, catalogue);  // unreadable: no models
  const DeviceModel* model = nullptr;
  for (const DeviceModel& candidate : catalogue.models) {
    // A given name has to equal device_attr exactly. Without one, the first entry that has a
    // device_attr is taken, so the order of the catalogue decides the default model.
    if (name ? candidate.device_attr == Utf8ToWide(*name) : !candidate.device_attr.empty()) {
      model = &candidate;
      break;
    }
  }
  if (!model && name) {
    error = option + ": no model \"" + std::string(*name) + "\" in " + config_file.string() + "; " +
            KnownModels(catalogue);
    return false;
  }
  if (!model) {
    // The virtual devices still run, as the built-in model; the window says what it cannot read.
    Log(kLogWarn, "simulate: %s has no model, the virtual mouse is the built-in one", config_file.c_str());
    // model_name stays empty on this path, which is how DescribeSimulateChoice knows to say "the
    // built-in model".
    return true;
  }

  DeviceDescription description;
  const std::filesystem::path device_file = DeviceFilePath(config_file.parent_path(), model->device_attr);
  const bool described = ReadDeviceFile(device_file, description);
  if (!described)
    Log(kLogWarn, "simulate: %s cannot be read, the model's identity only", device_file.c_str());
  out.model = VirtualModelOf(catalogue, *model, described ? &description : nullptr);
  out.model_name = WideToUtf8(model->device_attr);
  out.model_title = WideToUtf8(model->name);
  const char* missing = nullptr;
  if (sim::UsesCable(*scenario) && !out.model.cable) missing = "cable";
  // When both connections are wanted and missing, this second test overwrites the first, and the
  // message names the receiver.
  if (sim::UsesReceiver(*scenario) && !out.model.receiver) missing = "receiver";
  if (missing) {
    error = option + ": " + out.model_title + " (" + out.model_name + ") has no " + missing + " connection";
    // Suggests the connection the model does have: "both:X" for a cable-only X ends with "try
    // --simulate=cable:X".
    if (out.model.cable || out.model.receiver)
      error += std::string("; try --simulate=") + (out.model.cable ? "cable:" : "receiver:") + out.model_name;
    return false;
  }
  return true;
}

std::string DescribeSimulateChoice(const SimulateChoice& choice) {
  if (choice.scenario == sim::Scenario::kNone) return choice.devices;
  if (choice.model_name.empty()) return choice.devices + ", the built-in model";
  return choice.devices + ", " + choice.model_title + " (" + choice.model_name + ")";
}
