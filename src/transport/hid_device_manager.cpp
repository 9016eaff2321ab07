/*
 * Runs command transactions on one chosen HID interface and keeps the list of open interfaces the
 * choice is made from. SendCommand picks the device under mutex_, lets the lock go, writes the
 * request and has AwaitAnswer read until the answer comes; notifications met on the way wait in
 * kept_ for ReadNotification. An entry is opened by OpenEntry, may be identified by ReadDeviceInfo
 * and joins the list through AddEntry, while SendCommand also needs SetOpen(true). The choice
 * stays cached in active_ until SetSelectedType, ClearActiveInterface or CloseAll resets it.
 */
#include "transport/hid_device_manager.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "base/log.h"
#include "transport/command_report.h"
#include "transport/input_wait.h"
#include "transport/system_hid_api.h"

namespace {

std::mutex& InstallMutex() {
  static std::mutex mutex;
  return mutex;
}

struct ProcessApi {
  std::shared_ptr<device::HidApi> installed;
  bool instance_created = false;
};

ProcessApi& TheProcessApi() {
  static ProcessApi process_api;
  return process_api;
}

// Marks the instance as created under the same lock InstallProcessHidApi checks it with, so an
// install either comes first and is used here, or is refused.
std::shared_ptr<device::HidApi> TakeProcessApi() {
  std::lock_guard lock(InstallMutex());
  ProcessApi& process_api = TheProcessApi();
  process_api.instance_created = true;
  if (!process_api.installed) process_api.installed = std::make_shared<device::SystemHidApi>();
  return process_api.installed;
}

// The request as it goes on the wire: padded with zeros to the interface's output report length, or cut
// to it, but never below the 33 bytes that carry the report and its checksum.
std::vector<uint8_t> FitToOutputReport(std::span<const uint8_t> request, size_t output_report_length) {
  // A length of 0 leaves the request at its own size. Otherwise a 33-byte request becomes 65 bytes
  // for an interface of 65, and a 65-byte request becomes 33 for an interface of 20.
  size_t wire_length = request.size();
  if (output_report_length > 0) wire_length = std::max(output_report_length, kCommandReportLength);
  std::vector<uint8_t> wire(wire_length, 0);
  std::copy_n(request.begin(), std::min(wire_length, request.size()), wire.begin());
  return wire;
}

bool WriteRequest(device::HidDevice& device, std::span<const uint8_t> request) {
  const std::vector<uint8_t> wire = FitToOutputReport(request, device.OutputReportLength());
  return device.Write(wire) > 0;
}

}  // namespace

HidDeviceManager& HidDeviceManager::Instance() {
  // The argument is evaluated only when the static is first built, so TakeProcessApi runs once
  // even if several threads make the first call together.
  static HidDeviceManager instance(TakeProcessApi());
  return instance;
}

bool HidDeviceManager::InstallProcessHidApi(std::shared_ptr<device::HidApi> api) {
  std::lock_guard lock(InstallMutex());
  ProcessApi& process_api = TheProcessApi();
  if (process_api.instance_created || !api) return false;
  process_api.installed = std::move(api);
  return true;
}

HidDeviceManager::HidDeviceManager(std::shared_ptr<device::HidApi> api) : api_(std::move(api)) {}

HidDeviceManager::~HidDeviceManager() {
  CloseAll();
  // CloseAll leaves the bootloader interface alone, so its handle is given up separately.
  bootloader_.reset();
}

bool HidDeviceManager::SendCommand(uint8_t* buffer, size_t length) {
  if (buffer == nullptr || length < kCommandReportLength) return false;
  std::shared_ptr<device::HidDevice> device;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    // The copied shared_ptr keeps the interface open through the transaction, even if CloseAll
    // empties the list once the lock is released.
    device = ActiveLocked().device;
  }
  if (!device) return false;

  std::span<uint8_t> request(buffer, length);
  WriteCommandChecksum(request);
  // The transaction works on a copy, which AwaitAnswer overwrites with what it reads. A failed
  // write returns before the copy goes back, so the caller then still has its request, with the
  // checksum filled in.
  std::vector<uint8_t> copy(request.begin(), request.end());
  if (!WriteRequest(*device, copy)) return false;
  const bool accepted = AwaitAnswer(device, copy);
  std::memcpy(buffer, copy.data(), length);
  return accepted;
}

bool HidDeviceManager::AwaitAnswer(const std::shared_ptr<device::HidDevice>& device,
                                   std::span<uint8_t> buffer) {
  // Saved before the loop, because each report read is copied over the request and its command
  // byte.
  const uint8_t command = buffer[1];
  // Loaded once, so the deadline and every try of this transaction use the same value even if
  // SetAnswerReadTimeoutMs is called meanwhile.
  const int timeout_ms = read_timeout_ms_.load();
  std::vector<uint8_t> report(buffer.size());
  int passed_over = 0;
  // Once a try has waited its whole timeout for nothing, the rest of the tries' time is waited out on
  // the interface's input instead of in further timed reads: a device that does not answer (a receiver
  // whose mouse is out of reach) would otherwise wake the worker once per timeout for 1.5 s. A mouse
  // that answers in time is read exactly as before; each report read still counts as a try. Without a
  // descriptor the wait is ready at once and every try is a timed read.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kAnswerReadTries * timeout_ms);
  device::HidDevice* const waited[] = {device.get()};
  bool silent = false;
  for (int attempt = 0; attempt < kAnswerReadTries; ++attempt) {
    if (silent) {
      // Rounded up, so that 0.4 ms left still waits 1 ms instead of turning into 0. Once the
      // deadline has passed the count is negative, and the max below makes it 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (!device::WaitForInput(waited, {}, static_cast<int>(std::max<long long>(left, 0))).ready[0]) break;
    }
    const int read = device->ReadTimeout(report, timeout_ms);
    // Decided anew by each read. With the defaults, a silent first try takes 30 ms and the next
    // waits up to about 1470 ms for input; a report that arrives then makes the following try a
    // plain timed read again.
    silent = read == 0;
    if (read < 0) {
      Log(kLogWarn, "command 0x%02X: the device went away while its answer was awaited", command);
      return false;
    }
    if (read == 0) continue;
    const std::span<const uint8_t> got(report.data(), static_cast<size_t>(read));
    // What the caller finds when no answer comes: the last report read over the request, as before.
    std::copy(got.begin(), got.end(), buffer.begin());
    if (IsAnswerTo(command, got)) {
      // The answer may be shorter than the buffer, which still holds bytes of the request or of an
      // earlier, longer report behind it. A 33-byte answer in a 65-byte buffer gets its last 32
      // bytes cleared.
      std::fill(buffer.begin() + read, buffer.end(), uint8_t{0});
      return true;
    }
    if (IsNotificationReport(got)) {
      KeepNotification(device, got);
    } else {
      ++passed_over;
    }
  }
  if (passed_over > 0) {
    Log(kLogWarn, "command 0x%02X: %d reports that were not its answer passed over", command, passed_over);
  }
  return false;
}

// Takes mutex_ itself, so the caller must not hold it; AwaitAnswer runs without the lock. The
// count of dropped reports is only gathered here and is logged by the next ReadNotification.
void HidDeviceManager::KeepNotification(const std::shared_ptr<device::HidDevice>& device,
                                        std::span<const uint8_t> report) {
  std::lock_guard lock(mutex_);
  if (kept_.size() >= kKeptNotificationsMax) {
    // A device that floods: the newest reports tell the present state, the oldest go.
    kept_.pop_front();
    ++kept_dropped_;
  }
  kept_.push_back({device, std::vector<uint8_t>(report.begin(), report.end())});
}

int HidDeviceManager::ReadNotification(const std::shared_ptr<device::HidDevice>& device,
                                       std::span<uint8_t> buffer, int timeout_ms) {
  if (!device) return -1;
  {
    std::lock_guard lock(mutex_);
    if (kept_dropped_ > 0) {
      Log(kLogWarn, "%d notification reports dropped: the device sent more than %zu during commands",
          kept_dropped_, kKeptNotificationsMax);
      kept_dropped_ = 0;
    }
    // New reports are added at the back, so the first match is the oldest one kept for this
    // device. Reports of other devices stay in the queue.
    const auto kept = std::find_if(kept_.begin(), kept_.end(),
                                   [&](const KeptNotification& note) { return note.device == device; });
    if (kept != kept_.end()) {
      const size_t length = std::min(buffer.size(), kept->bytes.size());
      std::copy_n(kept->bytes.begin(), length, buffer.begin());
      kept_.erase(kept);
      return static_cast<int>(length);
    }
  }
  // Reads after the lock is released: the read may wait for timeout_ms, and queries from other
  // threads would be held up that long.
  return device->ReadTimeout(buffer, timeout_ms);
}

// Builds the request in entry.identity_answer and lets the answer overwrite it there, so after a
// failure the array holds the request or the last report read, not an identity. Only its first
// kCommandReportLength bytes are used; the rest stay zero. The entry is changed without mutex_, so
// pass one that is not in the list, or a copy.
bool HidDeviceManager::ReadDeviceInfo(HidDeviceEntry& entry) {
  if (!entry.device) return false;
  entry.identity_answer.fill(0);
  entry.identity_answer[1] = kGetDeviceInfoCommand;
  std::span<uint8_t> answer(entry.identity_answer.data(), kCommandReportLength);
  if (!WriteRequest(*entry.device, answer)) return false;
  return AwaitAnswer(entry.device, answer);
}

size_t HidDeviceManager::KeptNotifications() {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

bool HidDeviceManager::HasKeptNotification(const device::HidDevice* device) {
  std::lock_guard lock(mutex_);
  return std::any_of(kept_.begin(), kept_.end(),
                     [&](const KeptNotification& note) { return note.device.get() == device; });
}

// The reference may point at active_, so use it only while mutex_ is held. A cable entry wins over
// a receiver wherever it stands in the list. Finding nothing is not cached: kNone leaves
// active_.valid false, and the next call searches again.
const HidDeviceManager::ActiveCache& HidDeviceManager::ActiveLocked() {
  if (active_.valid) return active_;
  static const ActiveCache kNone;
  const HidDeviceEntry* chosen = nullptr;
  for (const HidDeviceEntry& entry : entries_) {
    if (entry.device_type == selected_type_ && entry.mode == kCableMode) {
      chosen = &entry;
      break;
    }
  }
  if (chosen == nullptr) {
    for (const HidDeviceEntry& entry : entries_) {
      if (entry.device_type == selected_type_ && entry.mode == kReceiverMode) {
        if (entry.state != LinkState::kReachable)
          return kNone;  // an offline receiver does not give way to later entries
        chosen = &entry;
        break;
      }
    }
  }
  if (chosen == nullptr || !chosen->device) return kNone;
  active_ = {true, chosen->device, chosen->vendor_id, chosen->product_id};
  return active_;
}

std::shared_ptr<device::HidDevice> HidDeviceManager::GetActiveInterface() {
  std::lock_guard lock(mutex_);
  return ActiveLocked().device;
}

// Looks only at type and mode, not at link state or an open device. A receiver whose mouse is out
// of reach therefore still gives kReceiver, while GetActiveInterface gives nullptr.
Connection HidDeviceManager::GetConnection() {
  std::lock_guard lock(mutex_);
  for (const HidDeviceEntry& entry : entries_) {
    if (entry.device_type == selected_type_ && entry.mode == kCableMode) return Connection::kCable;
  }
  for (const HidDeviceEntry& entry : entries_) {
    if (entry.device_type == selected_type_ && entry.mode == kReceiverMode) return Connection::kReceiver;
  }
  return Connection::kNone;
}

bool HidDeviceManager::IsDeviceReady(int device_type) {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const HidDeviceEntry& entry) {
    return entry.device_type == device_type && !entry.device_id.empty() &&
           entry.state != LinkState::kUnreachable;
  });
}

// The selected type plays no part here: the first entry with the mode decides, whatever its device
// type.
std::optional<int> HidDeviceManager::GetReleaseNumber(int mode) {
  std::lock_guard lock(mutex_);
  for (const HidDeviceEntry& entry : entries_) {
    if (entry.mode == mode) return entry.release_number;
  }
  return std::nullopt;
}

std::vector<HidDeviceEntry> HidDeviceManager::GetEntriesOfSelectedType() {
  std::lock_guard lock(mutex_);
  std::vector<HidDeviceEntry> result;
  for (const HidDeviceEntry& entry : entries_) {
    if (selected_type_ == 0 || entry.device_type == selected_type_) result.push_back(entry);
  }
  return result;
}

// Filters its own copies after GetEntriesOfSelectedType has released mutex_. Taking the lock here
// around that call would deadlock, since the mutex is not recursive.
std::vector<HidDeviceEntry> HidDeviceManager::GetReceiverEntriesOfSelectedType() {
  std::vector<HidDeviceEntry> result = GetEntriesOfSelectedType();
  std::erase_if(result, [](const HidDeviceEntry& entry) { return entry.mode != kReceiverMode; });
  return result;
}

std::optional<std::pair<uint16_t, uint16_t>> HidDeviceManager::GetActiveIds() {
  std::lock_guard lock(mutex_);
  const ActiveCache& active = ActiveLocked();
  if (!active.device) return std::nullopt;
  return std::make_pair(active.vendor_id, active.product_id);
}

void HidDeviceManager::CloseAll() {
  std::vector<HidDeviceEntry> closing;
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    // The swap moves the entries out without destroying them. closing still shares their handles
    // while kept_ and active_ are cleared, so no listed interface is closed under the lock.
    closing.swap(entries_);
    kept_.clear();
    // The cache shares a handle with the entries; keeping it would keep a closed device "active".
    active_ = {};
    active_changed_.Set();
  }
  // Interfaces close here, outside the lock, when the last copy of each entry goes.
  closing.clear();
}

std::vector<device::HidInterfaceInfo> HidDeviceManager::EnumerateInterfaces(uint16_t vendor_id,
                                                                            uint16_t product_id) {
  return api_->Enumerate(vendor_id, product_id);
}

bool HidDeviceManager::OpenEntry(const device::HidInterfaceInfo& info, int index, int mode,
                                 HidDeviceEntry* entry) {
  if (entry == nullptr) return false;
  if (info.path.size() > kHidPathMax) {
    Log(kLogWarn, "HID interface %04X:%04X skipped: its path has %zu characters, more than %zu",
        info.vendor_id, info.product_id, info.path.size(), kHidPathMax);
    return false;
  }
  std::unique_ptr<device::HidDevice> device = api_->OpenPath(info.path);
  if (!device) return false;
  // Filled in a local and moved out last, so the caller's entry changes only on success. Fields
  // not set here keep their defaults: no device type or id yet, and a reachable link.
  HidDeviceEntry opened;
  opened.index = index;
  opened.vendor_id = info.vendor_id;
  opened.product_id = info.product_id;
  opened.path = info.path;
  opened.device = std::move(device);
  opened.release_number = info.release_number;
  opened.mode = mode;
  *entry = std::move(opened);
  return true;
}

// A choice already cached in active_ stands. When none is cached, the next lookup searches the
// list with the new entry in it.
void HidDeviceManager::AddEntry(HidDeviceEntry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
  active_changed_.Set();
}

bool HidDeviceManager::IsOpen() {
  std::lock_guard lock(mutex_);
  return open_;
}

// Sets only the flag that SendCommand checks; clearing it closes no interface and leaves the list
// as it is.
void HidDeviceManager::SetOpen(bool open) {
  std::lock_guard lock(mutex_);
  open_ = open;
}

void HidDeviceManager::SetSupportedIds(std::vector<HidModelId> ids) {
  std::lock_guard lock(mutex_);
  ids_ = std::move(ids);
}

std::vector<HidModelId> HidDeviceManager::GetSupportedIds() {
  std::lock_guard lock(mutex_);
  return ids_;
}

int HidDeviceManager::GetSelectedType() {
  std::lock_guard lock(mutex_);
  return selected_type_;
}

void HidDeviceManager::SetSelectedType(int device_type) {
  std::lock_guard lock(mutex_);
  selected_type_ = device_type;
  // The cached interface was chosen for the previous type. Without this reset ActiveLocked would
  // go on returning it.
  active_ = {};
  active_changed_.Set();
}

void HidDeviceManager::ClearActiveInterface() {
  std::lock_guard lock(mutex_);
  active_ = {};
  active_changed_.Set();
}

std::vector<HidDeviceEntry> HidDeviceManager::GetEntries() {
  std::lock_guard lock(mutex_);
  return entries_;
}

// A position taken from an earlier GetEntries may name another entry if the list was rebuilt
// since. active_ is not reset: marking the active receiver unreachable changes the choice only
// after ClearActiveInterface.
bool HidDeviceManager::UpdateEntry(size_t position, const std::function<void(HidDeviceEntry&)>& change) {
  std::lock_guard lock(mutex_);
  if (position >= entries_.size()) return false;
  change(entries_[position]);
  return true;
}

void HidDeviceManager::UpdateEntries(const std::function<void(HidDeviceEntry&)>& change) {
  std::lock_guard lock(mutex_);
  for (HidDeviceEntry& entry : entries_) change(entry);
}

void HidDeviceManager::SetBootloaderInterface(std::shared_ptr<device::HidDevice> device) {
  std::lock_guard lock(mutex_);
  bootloader_ = std::move(device);
}

std::shared_ptr<device::HidDevice> HidDeviceManager::GetBootloaderInterface() {
  std::lock_guard lock(mutex_);
  return bootloader_;
}

void HidDeviceManager::SetAnswerReadTimeoutMs(int timeout_ms) {
  // The floor of 0 keeps the deadline AwaitAnswer computes from lying before its start. The value
  // is atomic, so no lock is needed.
  read_timeout_ms_ = std::max(timeout_ms, 0);
}
