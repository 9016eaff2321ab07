// What the transport takes from outside: report descriptors (from sysfs) and input reports of any length
// and content arriving as answers. The first byte picks the path:
//   even: the rest is a report descriptor;
//   odd:  the rest is a series of input reports, each a length byte and that many bytes, queued on a
//         virtual command interface before one SendCommand (33 or 65 bytes, by bit 1 of the first byte)
//         and one ReadDeviceInfo read them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/virtual_hid_api.h"
#include "sim/virtual_mice.h"
#include "transport/command_report.h"
#include "transport/hid_device_manager.h"
#include "transport/hid_report_descriptor.h"

namespace {

void RunTransaction(uint8_t selector, std::span<const uint8_t> input) {
  auto api = std::make_shared<sim::VirtualHidApi>();
  auto cable = std::make_shared<sim::CableMouse>();
  cable->Mouse().InjectFault(sim::Fault::kNoAnswer, sim::VirtualMouse::kAlways);
  api->Plug(cable);
  for (size_t i = 0; i < input.size();) {
    const size_t length = std::min<size_t>(input[i], input.size() - i - 1);
    cable->CommandInterface()->QueueInput({input.begin() + i + 1, input.begin() + i + 1 + length});
    i += 1 + length;
  }

  HidDeviceManager manager(api);
  manager.SetAnswerReadTimeoutMs(0);
  HidDeviceEntry entry;
  if (!manager.OpenEntry(cable->CommandInterface()->Info(), 0, 0, &entry)) __builtin_trap();
  manager.AddEntry(entry);
  manager.SetOpen(true);
  CommandReport report = CommandReport::Request(0x12, selector & 2 ? kLongCommandReportLength : 33);
  manager.SendCommand(report.data(), report.size());
  manager.ReadDeviceInfo(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    const size_t length = device::OutputReportLengthFromDescriptor(rest);
    if (length > 0xFFFF + 1) __builtin_trap();
  } else {
    RunTransaction(data[0], rest);
  }
  return 0;
}
