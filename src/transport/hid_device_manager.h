// The process-wide HID device object: the supported identifiers, the opened command interfaces of
// supported devices, the choice of the interface that traffic goes to, and the command transaction.
//
// Threads: reads and writes happen on the device worker only, one transaction at a time. Any thread may
// ask the queries (GetConnection, IsDeviceReady, GetReleaseNumber, the Get*Entries* lists). The
// entry list, the active-interface cache, the supported identifiers and the selected type are guarded by
// one lock, held for each query and each change and never across a read or a write. Entries are handed
// out as copies; a copy's `device` shares the open interface, which stays usable until the last copy
// goes even when the list is rebuilt meanwhile.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/event_signal.h"
#include "transport/command_report.h"
#include "transport/connection.h"
#include "transport/hid_api.h"

// One supported identifier (from the device catalogue).
struct HidModelId {
  uint32_t vendor_id = 0;
  uint32_t product_id = 0;
  std::string name;       // always empty
  int device_type = 0;    // the catalogue's device_type
  int mode = kCableMode;  // kCableMode or kReceiverMode (2.4 GHz)
  std::string device_id;  // 4-character dev_id; shorter matches any device behind these ids
};

// Longest device path an entry keeps. Longer paths are refused when the entry is opened.
inline constexpr size_t kHidPathMax = 1023;
inline constexpr size_t kIdentityAnswerLength = kLongCommandReportLength;  // room for either answer

// One opened HID interface of a supported device.
struct HidDeviceEntry {
  int index = 0;  // position in the enumeration
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::string path;                           // at most kHidPathMax characters
  std::shared_ptr<device::HidDevice> device;  // the open interface
  int release_number = 0;                     // bcdDevice, shown as the device's version
  int device_type = 0;                        // 0 until the identity is read
  int mode = kCableMode;                      // kCableMode or kReceiverMode
  LinkState state = LinkState::kReachable;
  std::string device_id;  // 4 characters from the identity answer; empty until read
  std::array<uint8_t, kIdentityAnswerLength> identity_answer{};  // last GetDeviceInfo answer
};

class HidDeviceManager {
 public:
  // Reports a transaction reads before it gives up, and the default timeout of one try: a device that
  // stays silent is given kAnswerReadTries timeouts in all, waited out on its input after the first.
  static constexpr int kAnswerReadTries = 50;
  static constexpr int kAnswerReadTimeoutMs = 30;

  // The process-wide manager, created on first call with the HidApi installed by InstallProcessHidApi, or
  // a SystemHidApi when none was installed. Thread-safe.
  static HidDeviceManager& Instance();

  // Chooses the HidApi of the process-wide manager (--simulate, end-to-end tests). Only before the first
  // Instance(); false afterwards (the manager keeps the HidApi it has).
  static bool InstallProcessHidApi(std::shared_ptr<device::HidApi> api);

  // A manager of its own over the given HidApi (tests, benchmarks). The program uses Instance().
  explicit HidDeviceManager(std::shared_ptr<device::HidApi> api);
  ~HidDeviceManager();  // CloseAll
  HidDeviceManager(const HidDeviceManager&) = delete;
  HidDeviceManager& operator=(const HidDeviceManager&) = delete;

  // ---- Transactions (device worker only) ----

  // One command transaction with the active interface. buffer holds a request of length bytes (33 or 65;
  // at least 33): byte 32 receives the checksum, the request is padded or cut to the interface's output
  // report length (never below 33 bytes) and written, then up to kAnswerReadTries reads (or, once a
  // read found nothing, as long as that many timeouts) wait for the command's answer (IsAnswerTo: the echoed
  // command, status 0, a whole report). A late answer to an earlier command or a fragment counts as one try
  // and is dropped; a notification report is kept for ReadNotification. On return the buffer holds the answer
  // with zeros after it (true), or the last report read or the request (false). False without touching the
  // buffer when the manager is not open, there is no active interface, or length < 33. A failed write returns
  // false without reading; a failed read (the device is gone) ends the wait at once.
  bool SendCommand(uint8_t* buffer, size_t length);

  // The identity request GetDeviceInfo (0x10) to the given entry's interface (which need not be in the
  // list yet); the answer goes into entry.identity_answer. False when the entry has no device, the write
  // fails, or no answer to 0x10 came (as SendCommand).
  bool ReadDeviceInfo(HidDeviceEntry& entry);

  // Most notification reports kept from transactions' waits; beyond it the oldest are dropped (logged).
  static constexpr size_t kKeptNotificationsMax = 32;
  // The next unsolicited report of device: first those a transaction kept, in arrival order, then one
  // read now waiting up to timeout_ms. As HidDevice::ReadTimeout: bytes copied, 0 when none came, -1 on
  // failure (also for no device). CloseAll drops what was kept.
  int ReadNotification(const std::shared_ptr<device::HidDevice>& device, std::span<uint8_t> buffer,
                       int timeout_ms);
  // How many kept notification reports wait for ReadNotification. Any thread.
  size_t KeptNotifications();
  // Whether one of them is device's: then ReadNotification has a report without waiting, though the
  // device's descriptor may not poll readable. Any thread.
  bool HasKeptNotification(const device::HidDevice* device);

  // ---- Queries (any thread) ----

  // The interface traffic goes to, cached until the list is rebuilt or the selected type changes: the
  // first cable entry of the selected type, else the first receiver entry of that type if its state is 1.
  // nullptr when there is none. A receiver that reported its mouse gone is not active on purpose: a
  // write then fails at once with nothing sent, and the window and korvanectl say the mouse is out of
  // reach, rather than each command waiting out its answer's timeouts on a mouse that cannot hear it.
  // The link report that brings the mouse back makes the receiver active again.
  std::shared_ptr<device::HidDevice> GetActiveInterface();
  // Cable when an entry of the selected type is on cable, else receiver when one is on a receiver, else
  // none.
  Connection GetConnection();
  // Some entry of that type has a device id and a state above 0.
  bool IsDeviceReady(int device_type);
  // Release number of the first entry with that mode; nullopt when there is none.
  std::optional<int> GetReleaseNumber(int mode);
  // Entries whose type is the selected type (all entries when it is 0), and those of them with mode 1.
  std::vector<HidDeviceEntry> GetEntriesOfSelectedType();
  std::vector<HidDeviceEntry> GetReceiverEntriesOfSelectedType();
  // (vendor id, product id) of the active interface; nullopt when there is none.
  std::optional<std::pair<uint16_t, uint16_t>> GetActiveIds();

  // Marks the manager closed, closes every interface, empties the list and clears the active cache.
  // The bootloader interface is not touched.
  void CloseAll();

  // ---- What discovery uses to build the list (device worker only unless said) ----

  device::HidApi& Api() { return *api_; }
  // Enumerate through the manager's HidApi (no lock held).
  std::vector<device::HidInterfaceInfo> EnumerateInterfaces(uint16_t vendor_id = 0, uint16_t product_id = 0);
  // Opens info.path into a new entry: ids, path and release number from info, state 1, type 0, the given
  // index and mode. False when the path is longer than kHidPathMax (logged, nothing opened) or does not
  // open; entry is then unchanged. The entry is not added to the list.
  bool OpenEntry(const device::HidInterfaceInfo& info, int index, int mode, HidDeviceEntry* entry);
  // Appends an entry (read or not) to the list.
  void AddEntry(HidDeviceEntry entry);

  bool IsOpen();
  void SetOpen(bool open);
  void SetSupportedIds(std::vector<HidModelId> ids);
  std::vector<HidModelId> GetSupportedIds();
  int GetSelectedType();
  // Also clears the active-interface cache.
  void SetSelectedType(int device_type);
  void ClearActiveInterface();
  // Readable (POLLIN) from any change that may choose another active interface (the list, the selected
  // type, the cache cleared) until ClearActiveChanged: the idle poll waits on it, so that it never keeps
  // waiting on an interface that is no longer the one to listen to.
  int ActiveChangedDescriptor() const { return active_changed_.Descriptor(); }
  void ClearActiveChanged() { active_changed_.Clear(); }
  // Copies of every entry, in list order.
  std::vector<HidDeviceEntry> GetEntries();
  // Runs change on the entry at that list position under the lock; false when there is none. change must
  // not do device I/O or call back into the manager.
  bool UpdateEntry(size_t position, const std::function<void(HidDeviceEntry&)>& change);
  // Runs change on every entry under the lock; same rules. The active cache stays as it is: call
  // ClearActiveInterface when the change should re-decide the active interface.
  void UpdateEntries(const std::function<void(HidDeviceEntry&)>& change);

  // The interface of a device in firmware-update mode; kept across CloseAll.
  void SetBootloaderInterface(std::shared_ptr<device::HidDevice> device);
  std::shared_ptr<device::HidDevice> GetBootloaderInterface();

  // Timeout of each answer read; for tests and benchmarks that must not wait 50 x 30 ms for a silent
  // device. Values below 0 are taken as 0.
  void SetAnswerReadTimeoutMs(int timeout_ms);

 private:
  struct ActiveCache {
    bool valid = false;
    std::shared_ptr<device::HidDevice> device;
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
  };

  struct KeptNotification {
    std::shared_ptr<device::HidDevice> device;
    std::vector<uint8_t> bytes;
  };

  // Fills the cache if needed; caller holds mutex_.
  const ActiveCache& ActiveLocked();
  // The reads of one transaction: buffer holds the request (its byte 1 the command) and receives what
  // SendCommand says. No lock held.
  bool AwaitAnswer(const std::shared_ptr<device::HidDevice>& device, std::span<uint8_t> buffer);
  void KeepNotification(const std::shared_ptr<device::HidDevice>& device, std::span<const uint8_t> report);

  std::shared_ptr<device::HidApi> api_;
  std::mutex mutex_;
  bool open_ = false;
  std::vector<HidModelId> ids_;
  std::vector<HidDeviceEntry> entries_;
  int selected_type_ = 0;
  ActiveCache active_;
  std::shared_ptr<device::HidDevice> bootloader_;
  std::deque<KeptNotification> kept_;
  int kept_dropped_ = 0;
  std::atomic<int> read_timeout_ms_{kAnswerReadTimeoutMs};
  EventSignal active_changed_;
};
