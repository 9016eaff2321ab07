// The update tasks of the worker: the software and firmware version checks (23, 24), the software
// download and installer start (26), and the firmware download and flash (27); also the offer to flash
// again a mouse found stranded in update mode (its update interface without a command interface).
//
// Every package is verified against the key the program already has (config.xml's `upgrade`, the
// device file's `firmware`) before anything of it is used. Without a key, without a server, or with a
// server that is neither https:// nor this machine's loopback address, nothing is asked and nothing
// offered; the log says why, once. A failure closes the progress window and tells the user; it never shows as
// done.
//
// Threads: construct and RegisterHandlers on the UI thread before the worker starts; the tasks run on
// the worker; the state queries from any thread. The UpdateView receives calls on the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/device_task_dispatcher.h"
#include "app/update_facts.h"
#include "update/http_fetch.h"
#include "update/package_signature.h"

class HidDeviceManager;
struct DeviceSessionState;

// What the update tasks report, as facts (app/update_facts.h); the main window implements it and words
// them with features/update_state.h.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // The state of a check, for the labels and the update buttons (enabled only with kUpdateAvailable).
  virtual void ShowUpdateState(UpdateKind kind, int state, const std::u16string& server_version) = 0;
  // A newer version: message 1692 with the kind.
  virtual void OfferUpdate(UpdateKind kind, const std::u16string& version) = 0;
  // Message 1694.
  virtual void PostDownloadProgress(int percent) = 0;
  // The firmware progress window: the step and the bar.
  virtual void ShowFlashProgress(int percent, FlashStep step) = 0;
  // Closes the progress window of the kind (it ends its modal run).
  virtual void CloseProgress(UpdateKind kind) = 0;
  // A notice telling why the update did not happen.
  virtual void ShowUpdateFailure(UpdateKind kind, UpdateFailure failure) = 0;
  // Starts the installer (no shell); false when it could not be started.
  virtual bool StartInstaller(const std::filesystem::path& program) = 0;
  // Ends the application at once (after the installer started).
  virtual void EndApplication() = 0;
};

class UpdateTasks {
 public:
  struct Parts {
    DeviceSessionState* state = nullptr;  // the catalogue, the model's device file, the firmware version
    HidDeviceManager* manager = nullptr;
    UpdateView* view = nullptr;
    std::filesystem::path data_folder;            // "temp" inside it holds downloads
    std::function<void(int milliseconds)> pause;  // empty: a real sleep
    FetchLimits text_limits = TextFetchLimits();
    FetchLimits package_limits = PackageFetchLimits();
    int answer_wait_ms = 1000;  // of a repeated firmware report
    // Appends a task code (after a flash: reload the device, which reads its new version).
    std::function<void(int code)> queue_task;
  };

  explicit UpdateTasks(Parts parts);

  // Codes 23, 24, 26 and 27.
  void RegisterHandlers(DeviceTaskDispatcher& dispatcher);

  void CheckSoftwareUpdate();
  void CheckFirmwareUpdate();
  void DownloadSoftwareUpdate();
  // The handler of 27: the flash, then 100 ms, the progress window closed, 100 ms.
  void DownloadAndFlashFirmware();
  // What an earlier run left in the download folder (a download killed half-way, an installer that
  // ran, the files of a refused package) is removed; the worker runs it before its first task.
  void RemoveLeftovers();
  // After a connect without a command interface: a supported mouse whose update interface is all it
  // shows is offered its firmware again. True when one was found and offered.
  bool OfferStrandedFirmware();

  int SoftwareState() const { return software_state_; }
  int FirmwareState() const { return firmware_state_; }
  std::u16string ServerSoftwareVersion() const;
  std::u16string ServerFirmwareVersion() const;

 private:
  // What the firmware flash writes into, fixed when the version was offered.
  struct FirmwareTarget {
    std::u16string address;  // the model's firmware address
    std::optional<PublicKey> key;
    std::optional<std::pair<uint16_t, uint16_t>> ids;  // nullopt: the active device's
  };

  void Pause(int milliseconds) const;
  // Nothing when the new firmware is in the mouse; otherwise why not.
  std::optional<UpdateFailure> FlashFirmware();
  void FailSoftware(UpdateFailure failure);
  std::u16string FetchVersion(const std::u16string& address);
  // Logs the line the first time it comes in this run.
  void LogOnce(const std::string& line);

  Parts parts_;
  std::atomic<int> software_state_{kUpdateUnknown};
  std::atomic<int> firmware_state_{kUpdateUnknown};
  mutable std::mutex mutex_;  // the two server versions and what was logged once
  std::u16string server_software_version_;
  std::u16string server_firmware_version_;
  std::set<std::string> logged_;
  FirmwareTarget firmware_target_;  // worker only
  DownloadProgress progress_;       // worker only
};
