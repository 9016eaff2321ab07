#include "session/session_bed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/language.h"
#include "protocol/lighting_defaults.h"
#include "session/device_settings_io.h"

namespace {

// The %d takes 1 or 0 and decides whether the model has lighting at all. Tests rely on the values
// below: stage 1 at 800, lod 2, and light_6 disabled, which leaves five light records per profile.
constexpr char kDeviceFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mouse>
  <menu light="%d"/>
  <custom show_dpitips="1" show_savetips="1" show_lod="1" show_sensor="1" show_respondtime="1"/>
  <mouse_info>
    <light_info>
      <light_1 enable="1"/><light_2 enable="1"/><light_3 enable="1"/>
      <light_4 enable="1"/><light_5 enable="1"/><light_6 enable="0"/>
    </light_info>
    <dpi_info default_dpi="1" dpi_count="5" sensor="150">
      <dpi_1 value="800" color="#FF0000"/>
      <dpi_2 value="1600" color="#00FF00"/>
      <dpi_3 value="3200" color="#0000FF"/>
      <dpi_4 value="6400" color="#FFFF00"/>
      <dpi_5 value="12800" color="#00FFFF"/>
      <dpi_6 value="26000" color="#FF00FF"/>
    </dpi_info>
    <report_rate default_value="1"/>
    <sleep_light value="60"/>
    <move_wakeup value="1"/>
    <move_closelight value="0"/>
    <lod value="2"/>
    <button_respondtime value="8"/>
  </mouse_info>
</mouse>
)";

constexpr char kLanguageFile[] =
    "[LAN]\n50=No device\n51=Cable\n52=Receiver\n61=Profile\n551=Mouse firmware\n"
    "580=Latest\n601=not available over the cable\n";

// The temporary stream is closed at the end of its statement, so the text is on disk when the
// function returns.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Both modes share the name, attribute and device id; only mode (0 cable, 1 receiver) and product
// id differ.
DeviceModel Mode(int mode, uint32_t product_id) {
  DeviceModel record;
  record.name = u"Glide";
  record.device_type = 1;
  record.device_attr = u"glide";
  record.mode = mode;
  record.vendor_id = sim::kSimVendorId;
  record.product_id = product_id;
  record.device_id = u"M001";
  return record;
}

}  // namespace

void RecordingSink::ShowFirmwareVersion(const std::u16string& label, const std::u16string&) {
  calls.push_back("ShowFirmwareVersion(" + WideToUtf8(label) + ")");
}

LogCapture::LogCapture(std::filesystem::path file) : file_(std::move(file)) {
  EXPECT_TRUE(LogOpenFile(file_));
}

LogCapture::~LogCapture() {
  LogClose();
}

// Cuts up to the first " [", so "10:20:30 [Info] text" becomes "[Info] text"; a line without a
// level is kept whole.
std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;  // the sink flushes every line
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);) {
    const size_t level = line.find(" [");
    lines.push_back(level == std::string::npos ? line : line.substr(level + 1));
  }
  return lines;
}

bool RecordingSink::Has(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

int RecordingSink::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

SessionBed::SessionBed(int plug, bool lights)
    : api(std::make_shared<sim::VirtualHidApi>()),
      manager(std::make_unique<HidDeviceManager>(api)),
      session{state, sink, *manager, store, {}} {
  WriteText(dir.path() / "device" / "glide.xml", Format(kDeviceFile, lights ? 1 : 0));
  WriteText(dir.path() / "language" / "1033.lan", kLanguageFile);
  SetLanguageFolder(dir.path() / "language");
  SetCurrentLanguageId(kLanguageEnglish);

  // A mouse that never answers costs a test only a few milliseconds per read.
  manager->SetAnswerReadTimeoutMs(2);
  // The plugs are bits: 3 plugs in both, and 0 neither, for tests that bring their own receiver.
  if (plug & kCable) {
    cable = std::make_shared<sim::CableMouse>();
    cable->Mouse().SetLatency(std::chrono::microseconds(0));
    api->Plug(cable);
  }
  if (plug & kReceiver) {
    receiver = std::make_shared<sim::Receiver>();
    receiver->Mouse().SetLatency(std::chrono::microseconds(0));
    api->Plug(receiver);
  }

  DeviceModel model = Mode(0, sim::kSimCableProductId);
  state.catalogue.models = {model};
  state.catalogue.modes = {model, Mode(1, sim::kSimReceiverProductId)};
  state.device_list.Reset(state.catalogue.models);
  state.module_folder = dir.path();
  state.data_folder = Utf8ToWide(dir.path().string());

  // Records that already exist are left alone, so a refresh cannot overwrite lighting values read
  // from the mouse.
  sink.on_refresh_lighting = [this] {
    const int profile = state.current_profile;
    if (store.CountLights(profile) > 0) return;
    AddDefaultLightRecords(store, profile, {true, true, true, true, true, false});
  };
  session.services.pause = [this](int ms) { pauses.push_back(ms); };
  session.services.read_saved_device_type = [this] { return saved_type; };
  session.services.save_device_type = [this](int type) { saved_type = type; };
  session.services.check_firmware_update = [this] { ++firmware_checks; };
  session.services.queue_task = [this](int code) { queued.push_back(code); };
  // No worker wakes the poll here: a poll with nothing to read ends after this instead of never.
  session.services.idle_wait_limit_ms = 100;
}

// Closes the devices and the database before the members go; the folder, declared first, is
// deleted last.
SessionBed::~SessionBed() {
  manager->CloseAll();
  store.Close();
  SetLanguageFolder({});
}

std::string SessionBed::Config(const std::string& key, int profile) {
  std::u16string value;
  store.GetConfig(profile > 0 ? profile : state.current_profile.load(), Utf8ToWide(key), value);
  return WideToUtf8(value);
}

void SessionBed::SetConfig(const std::string& key, int value, int profile) {
  store.SetConfig(profile > 0 ? profile : state.current_profile.load(), Utf8ToWide(key), IntToWide(value));
}

// Byte 0 is the report id and byte 1 the command, so shorter reports are skipped.
std::vector<std::vector<uint8_t>> SessionBed::Sent(sim::VirtualMouse& mouse, uint8_t command) {
  std::vector<std::vector<uint8_t>> result;
  for (const auto& report : mouse.ReceivedReports()) {
    if (report.size() > 1 && report[1] == command) result.push_back(report);
  }
  return result;
}

size_t SessionBed::Commands(sim::VirtualMouse& mouse) {
  return mouse.ReceivedReports().size();
}
