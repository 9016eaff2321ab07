// What the device benchmark runs on: one virtual mouse on its cable, a HidApi in front of it that counts
// and times every report the host writes and reads, and a device session assembled the way the main
// window assembles it (the shipped catalogue and device files, a real settings database in a folder of
// the caller's choosing).
//
// Single-threaded: the benchmark's thread plays the device worker.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "session/device_session.h"
#include "session/silent_page_sink.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "store/config_store.h"
#include "transport/hid_api.h"
#include "transport/hid_device_manager.h"
#include "transport/hid_trace.h"

namespace bench {

// What the host side did through a CountingHidApi since the last Reset.
struct IoCounters {
  std::atomic<int> writes{0};
  std::atomic<int> reads{0};
  std::atomic<int> timed_out_reads{0};     // reads that waited their whole timeout for nothing
  std::atomic<int> refused_answers{0};     // reports read whose status byte (1) was not 0
  std::atomic<int64_t> io_nanoseconds{0};  // time spent inside Write and ReadTimeout
  std::atomic<int64_t> timed_out_nanoseconds{0};

  void Reset();
};

// A HidApi that hands every call to `inner` and counts it in `counters`.
class CountingHidApi final : public device::HidApi {
 public:
  CountingHidApi(std::shared_ptr<device::HidApi> inner, std::shared_ptr<IoCounters> counters);
  std::vector<device::HidInterfaceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override;
  std::unique_ptr<device::HidDevice> OpenPath(const std::string& path) override;

 private:
  std::shared_ptr<device::HidApi> inner_;
  std::shared_ptr<IoCounters> counters_;
};

// The page sink of the benchmark: the pages are not there, except that the lighting refresh creates a
// profile's default lighting records as the lighting page does, so that the profile switch has a
// lighting effect to send.
class QuietSink final : public SilentPageSink {
 public:
  QuietSink(ConfigStore& store, DeviceSessionState& state) : store_(store), state_(state) {}
  void RefreshLighting() override;

 private:
  ConfigStore& store_;
  DeviceSessionState& state_;
};

// The virtual hardware, kept for the whole run: one cable mouse plugged into a VirtualHidApi. With a
// trace, every report the host writes and reads is also recorded there (a test holds the reports the
// floor replays against it; the benchmark itself runs without one).
struct Hardware {
  explicit Hardware(std::shared_ptr<device::HidTraceFile> trace = nullptr);
  // Latency of every answer of the mouse.
  void SetLatency(std::chrono::nanoseconds latency);

  std::shared_ptr<sim::VirtualHidApi> api;
  std::shared_ptr<sim::CableMouse> cable;
  std::shared_ptr<IoCounters> counters;
  std::shared_ptr<CountingHidApi> counting_api;
};

// What the floor of connect-and-read-all replays: every report the mouse received since it was last
// cleared, each one request answered by one report.
std::vector<std::vector<uint8_t>> FloorTransactions(const Hardware& hardware);

// One start of the program's device side: a fresh manager, session state and store over the hardware,
// with the data folder given (its db folder holds the model's database, created on first start).
// `real_pauses`: the protocol's pauses sleep (as in the product); otherwise they are only recorded.
class Program {
 public:
  Program(Hardware& hardware, const std::filesystem::path& data_folder, bool real_pauses);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DeviceSession& Session() { return session_; }
  DeviceSessionState& State() { return state_; }
  ConfigStore& Store() { return store_; }
  // Every pause the flow asked for, in milliseconds, in order.
  const std::vector<int>& Pauses() const { return pauses_; }

 private:
  std::unique_ptr<HidDeviceManager> manager_;
  ConfigStore store_;
  DeviceSessionState state_;
  QuietSink sink_;
  std::vector<int> pauses_;
  int saved_type_ = kRememberedTypeAtStart;
  DeviceSession session_;

  // What the main window saves as the remembered type at every start.
  static constexpr int kRememberedTypeAtStart = 101;
};

// The shipped data folder (config.xml, device/, language/); sets the interface language from it.
// False when config.xml cannot be read.
bool LoadShippedCatalogue(DeviceCatalogue& catalogue);

}  // namespace bench
