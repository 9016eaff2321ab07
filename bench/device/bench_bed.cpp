#include "bench/device/bench_bed.h"

#include <thread>

#include "base/text.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/language.h"
#include "protocol/lighting_defaults.h"
#include "session/device_settings_io.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

int64_t Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

class CountingDevice final : public device::HidDevice {
 public:
  CountingDevice(std::unique_ptr<device::HidDevice> inner, std::shared_ptr<IoCounters> counters)
      : inner_(std::move(inner)), counters_(std::move(counters)) {}

  int Write(std::span<const uint8_t> report) override {
    const Clock::time_point start = Clock::now();
    const int written = inner_->Write(report);
    counters_->io_nanoseconds += Since(start);
    ++counters_->writes;
    return written;
  }

  // Waiting on this descriptor happens outside ReadTimeout, so that time is not counted as I/O.
  int InputDescriptor() const override { return inner_->InputDescriptor(); }

  int ReadTimeout(std::span<uint8_t> buffer, int timeout_ms) override {
    const Clock::time_point start = Clock::now();
    const int read = inner_->ReadTimeout(buffer, timeout_ms);
    const int64_t spent = Since(start);
    counters_->io_nanoseconds += spent;
    ++counters_->reads;
    // A timed-out read adds its time to both totals: one that waits 5 ms for nothing adds 5 ms to
    // io_nanoseconds and to timed_out_nanoseconds. A negative result counts only as a read and its
    // time.
    if (read == 0) {
      ++counters_->timed_out_reads;
      counters_->timed_out_nanoseconds += spent;
    } else if (read > 1 && buffer[1] != 0) {
      ++counters_->refused_answers;
    }
    return read;
  }

  size_t OutputReportLength() const override { return inner_->OutputReportLength(); }

 private:
  std::unique_ptr<device::HidDevice> inner_;
  std::shared_ptr<IoCounters> counters_;
};

}  // namespace

// Each counter is cleared by its own store, so the reset as a whole is not atomic; call it between
// operations.
void IoCounters::Reset() {
  writes = 0;
  reads = 0;
  timed_out_reads = 0;
  refused_answers = 0;
  io_nanoseconds = 0;
  timed_out_nanoseconds = 0;
}

CountingHidApi::CountingHidApi(std::shared_ptr<device::HidApi> inner, std::shared_ptr<IoCounters> counters)
    : inner_(std::move(inner)), counters_(std::move(counters)) {}

std::vector<device::HidInterfaceInfo> CountingHidApi::Enumerate(uint16_t vendor_id, uint16_t product_id) {
  return inner_->Enumerate(vendor_id, product_id);
}

std::unique_ptr<device::HidDevice> CountingHidApi::OpenPath(const std::string& path) {
  std::unique_ptr<device::HidDevice> inner = inner_->OpenPath(path);
  if (!inner) return nullptr;
  return std::make_unique<CountingDevice>(std::move(inner), counters_);
}

void QuietSink::RefreshLighting() {
  const int profile = state_.current_profile;
  if (store_.CountLights(profile) > 0) return;
  std::array<bool, 6> enabled{};
  {
    // The lock covers only the copy of the zones and is released before the store is written.
    // Without light_zones all six flags stay false.
    std::lock_guard lock(state_.model_mutex);
    if (state_.description.light_zones) enabled = *state_.description.light_zones;
  }
  AddDefaultLightRecords(store_, profile, enabled);
}

// The trace sits inside the counting layer, so time spent recording counts as I/O time.
// counting_api uses api and counters, so it must stay declared after them.
Hardware::Hardware(std::shared_ptr<device::HidTraceFile> trace)
    : api(std::make_shared<sim::VirtualHidApi>()),
      cable(std::make_shared<sim::CableMouse>()),
      counters(std::make_shared<IoCounters>()),
      counting_api(
          std::make_shared<CountingHidApi>(trace ? device::TraceHidApi(api, trace) : api, counters)) {
  api->Plug(cable);
}

std::vector<std::vector<uint8_t>> FloorTransactions(const Hardware& hardware) {
  return hardware.cable->Mouse().ReceivedReports();
}

// The cast truncates to whole microseconds: 125000 ns becomes 125, and anything under 1000 ns
// becomes 0.
void Hardware::SetLatency(std::chrono::nanoseconds latency) {
  cable->Mouse().SetLatency(std::chrono::duration_cast<std::chrono::microseconds>(latency));
}

Program::Program(Hardware& hardware, const std::filesystem::path& data_folder, bool real_pauses)
    : manager_(std::make_unique<HidDeviceManager>(hardware.counting_api)),
      sink_(store_, state_),
      session_{state_, sink_, *manager_, store_, {}} {
  state_.module_folder = KORVANE_DATA_DIR;
  state_.data_folder = Utf8ToWide(data_folder.string());
  LoadShippedCatalogue(state_.catalogue);
  // Needs the models that the catalogue load above fills in.
  state_.device_list.Reset(state_.catalogue.models);

  session_.services.pause = [this, real_pauses](int ms) {
    // Recorded before sleeping, and a pause of 0 ms is recorded too.
    pauses_.push_back(ms);
    if (real_pauses && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  session_.services.read_saved_device_type = [this] { return saved_type_; };
  session_.services.save_device_type = [this](int type) { saved_type_ = type; };
  session_.services.check_firmware_update = [] {};  // network work, not the device's
  session_.services.queue_task = [](int) {};
}

Program::~Program() {
  manager_->CloseAll();
  store_.Close();
}

bool LoadShippedCatalogue(DeviceCatalogue& catalogue) {
  const std::filesystem::path data = KORVANE_DATA_DIR;
  SetLanguageFolder(data / "language");
  SetCurrentLanguageId(kLanguageEnglish);
  return ReadDeviceCatalogue(data / "config.xml", data / "skins" / "default", catalogue);
}

}  // namespace bench
