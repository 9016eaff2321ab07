// The firmware flash of a 64 KiB image through the virtual bootloader, at 1 ms per report, against
// its floor: the reports it must send times the per-report time, plus the two fixed 10 ms pauses of
// the transfer. Two floors, measured in the same run: the nominal one (reports x 1 ms) and the bare
// one (the same reports written back to back, no protocol around them), which also carries the
// virtual device's own timer overshoot.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "protocol/firmware_reports.h"
#include "session/firmware_transfer.h"
#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "transport/hid_device_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLatency = std::chrono::milliseconds(1);
constexpr size_t kImageBytes = 64 * 1024;
constexpr int kRuns = 3;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  auto api = std::make_shared<sim::VirtualHidApi>();
  auto cable = std::make_shared<sim::CableMouse>();
  api->Plug(cable);
  cable->SetUpdateInterfaceAlwaysShown(true);
  cable->GetBootloader().SetLatency(kLatency);
  HidDeviceManager manager(api);
  std::shared_ptr<device::HidDevice> device =
      OpenUpdateInterface(manager, sim::kSimVendorId, sim::kSimCableProductId);
  if (!device) {
    std::fprintf(stderr, "no update interface\n");
    return 1;
  }
  const std::vector<uint8_t> image = sim::MakeVirtualFirmwareImage(1, 6, kImageBytes);
  const size_t reports = 2 + UpdateDataReportCount(image.size());
  const double fixed_pauses = 0.020;

  std::vector<double> flash, bare;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point start = Clock::now();
    const FirmwareTransferResult result = SendFirmwareImage(device.get(), image, FirmwareTransferHooks{});
    flash.push_back(Seconds(Clock::now() - start));
    if (!result.ok || cable->GetBootloader().FirmwareImage() != image) {
      std::fprintf(stderr, "flash failed: %s\n", result.reason.c_str());
      return 1;
    }
    // The same number of reports, written with nothing around them (the bootloader refuses them; the
    // time to take each is the same), and the two pauses slept as the transfer sleeps them.
    const UpdateReport filler = BuildUpdateEndReport();
    start = Clock::now();
    for (size_t i = 0; i < reports; ++i) device->Write(filler);
    for (int i = 0; i < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bare.push_back(Seconds(Clock::now() - start));
  }
  const double nominal_floor = static_cast<double>(reports) * Seconds(kLatency) + fixed_pauses;
  const double flash_s = Median(flash);
  const double bare_s = Median(bare);
  std::printf("firmware flash, %zu KiB image, %zu reports, %.3f ms per report (median of %d)\n",
              kImageBytes / 1024, reports, Seconds(kLatency) * 1e3, kRuns);
  std::printf("  flash                  %8.1f ms\n", flash_s * 1e3);
  std::printf("  nominal floor          %8.1f ms   ratio %5.3f  (reports x latency + 20 ms of pauses)\n",
              nominal_floor * 1e3, flash_s / nominal_floor);
  std::printf(
      "  bare floor (measured)  %8.1f ms   ratio %5.3f  (the same writes back to back + the pauses)\n",
      bare_s * 1e3, flash_s / bare_s);
  return 0;
}
