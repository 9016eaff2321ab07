// What --simulate=DEVICES[:MODEL] asks for: which virtual devices are plugged, and which catalogued
// model they are. Both executables read the option with this, so they take the same forms.
//
// MODEL is a model's device-file name (`device_attr`, "glide" for device/glide.xml); without it the
// devices are the catalogue's first model. DEVICES is cable, receiver, both, receiver-away (the
// receiver with its mouse out of reach) or none (which takes no model).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/device_catalogue.h"
#include "catalogue/device_file.h"
#include "sim/simulation.h"
#include "sim/virtual_model.h"

struct SimulateChoice {
  sim::Scenario scenario = sim::Scenario::kBoth;
  std::string devices = "both";  // the scenario as written
  sim::VirtualModel model;       // the built-in one when the catalogue has no model
  std::string model_name;        // the model's device_attr; empty for the built-in one
  std::string model_title;       // its name in the device list
};

// The virtual mouse of a catalogued model: each connection's ids from its mode (0 cable, 1 receiver;
// a model without that mode has no such connection), the device id from the cable's mode, else the
// receiver's; the sensor, lights, fastest report rate and the stages' coding from its device file
// (nullptr: none could be read). What neither gives keeps VirtualModel's default.
sim::VirtualModel VirtualModelOf(const DeviceCatalogue& catalogue, const DeviceModel& model,
                                 const DeviceDescription* description);

// Reads `text` (what follows "--simulate="; "both" for a bare --simulate) against the catalogue of
// config_file, with the device files beside it. False with a message for the user in `error`:
// unknown devices, an unknown model (the known ones are listed), a model without the connection asked
// for, or a model given to none.
bool ResolveSimulateChoice(std::string_view text, const std::filesystem::path& config_file,
                           SimulateChoice& out, std::string& error);

// "cable, Korvane Scout (scout)": what the log says was plugged.
std::string DescribeSimulateChoice(const SimulateChoice& choice);
