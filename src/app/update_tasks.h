// The update tasks: the software and firmware version checks (23, 24), the software download and
// installer start (26), and the firmware download and flash (27); also the offer to flash again a mouse
// found stranded in update mode (its update interface without a command interface).
//
// The checks and downloads run on the update thread (app/update_runner.h), beside the device worker and
// never in its queue, so that every device command answers in its own time during any of them; only
// the flash itself, which talks to the mouse, runs on the worker (code 27, queued once the image is
// downloaded and verified). A download can be called off (CancelDownload), and Stop calls off whatever
// is under way before it ends the thread.
//
// Every package is verified against the key the program already has (config.xml's `upgrade`, the
// device file's `firmware`) before anything of it is used. Without a key, without a server, or with a
// server that is neither https:// nor this machine's loopback address, nothing is asked and nothing
// offered; the log says why, once. A failure closes the progress window and tells the user; it never shows as
// done.
//
// Threads: construct and RegisterHandlers on the UI thread before the worker starts; Queue,
// CancelDownload and the state queries from any thread; Stop from the owner. The synchronous task
// functions run where the comment says (tests call them directly). The UpdateView receives calls on the
// update thread and on the worker.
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
#include "app/update_runner.h"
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
  // A notice telling why the update did not happen (none for kCancelled).
  virtual void ShowUpdateFailure(UpdateKind kind, UpdateFailure failure) = 0;
  // A check the user asked for offers nothing: the notice saying why.
  virtual void ShowCheckAnswer(UpdateKind kind, CheckAnswer answer) = 0;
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
  ~UpdateTasks();

  // Code 27's flash half on the worker; code 23 queued to the worker (the start's check, which must
  // follow the first connect) is handed on to the update thread at once.
  void RegisterHandlers(DeviceTaskDispatcher& dispatcher);

  // Runs code 23, 24, 26 or 27 on the update thread (27: the download, then the flash queued to the
  // worker). A check that already waits is not queued again. Other codes are ignored. A firmware check
  // queued here is the user's (its every outcome is shown); the one after a device read is
  // QueueAutomaticFirmwareCheck.
  void Queue(DeviceTask task);
  void QueueAutomaticFirmwareCheck();
  // The codes Queue takes.
  static bool RunsBesideTheWorker(int code);
  // The user's Cancel in a progress window: the download under way (or about to start) ends, its
  // partial file is removed, nothing is flashed or started; true. False when the flash has already
  // begun: it goes on, and its window should stay.
  bool CancelDownload();
  // Calls off any transfer and ends the update thread; later Queue calls do nothing. Idempotent.
  void Stop();

  // New firmware is in the mouse (flashed here or by korvanectl through the window): the offer, the
  // version compared and the page's line are forgotten until the mouse is read again. Any thread.
  void ForgetFirmwareCheck();
  // The mouse's firmware version as the last device read found it ("" when it told none), and whether
  // that read went over the cable; the worker tells it after each read, the firmware check compares it.
  void SetDeviceFirmware(const std::string& version, bool over_cable);

  // The tasks themselves, each run whole on the calling thread (the update thread; tests call them).
  void CheckSoftwareUpdate();
  // `asked`: the user pressed the button, so a check that offers nothing says why (ShowCheckAnswer).
  void CheckFirmwareUpdate(bool asked = false);
  void DownloadSoftwareUpdate();
  // The firmware package downloaded, verified and its image kept for FlashDownloadedFirmware; true then.
  // On failure the progress window is closed and the user told.
  bool DownloadFirmware();
  // The handler of 27 on the worker: the kept image flashed, then 100 ms, the progress window closed,
  // 100 ms, and the mouse read again.
  void FlashDownloadedFirmware();
  // Both halves, one after the other on the calling thread.
  void DownloadAndFlashFirmware();
  // What an earlier run left in the download folder (a download killed half-way, an installer that
  // ran, the files of a refused package) is removed; the worker runs it before its first task.
  void RemoveLeftovers();
  // After a connect without a command interface (on the worker): a supported mouse whose update
  // interface is all it shows is looked for; its firmware check then runs on the update thread and
  // offers it its firmware again. True when one was found.
  bool OfferStrandedFirmware();

  // A check or download runs on the update thread or waits for it.
  bool Busy() const { return runner_.Busy(); }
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
  // Nothing when the image is downloaded, verified and kept; otherwise why not.
  std::optional<UpdateFailure> FetchFirmwareImage();
  // Nothing when the new firmware is in the mouse; otherwise why not.
  std::optional<UpdateFailure> FlashFirmwareImage();
  // The progress window closed, and the failure told or the mouse read again.
  void EndFirmwareUpdate(const std::optional<UpdateFailure>& failure);
  void FailSoftware(UpdateFailure failure);
  // The version text at `address`; empty when the server gave none (or the check was called off).
  std::u16string FetchVersion(const std::u16string& address);
  void OfferStranded(FirmwareTarget target);
  bool Stopping() const { return stopping_.load(); }
  bool DownloadCancelled() const { return stopping_.load() || phase_.load() == kCancelledPhase; }

  // Where a download queued by Queue stands; CancelDownload and the flash's start race for it.
  static constexpr int kIdlePhase = 0;
  static constexpr int kDownloadingPhase = 1;
  static constexpr int kCancelledPhase = 2;
  static constexpr int kFlashingPhase = 3;
  // Logs the line the first time it comes in this run.
  void LogOnce(const std::string& line);

  Parts parts_;
  FetchLimits download_text_limits_;  // the signature's: called off with the download
  std::atomic<int> software_state_{kUpdateUnknown};
  std::atomic<int> firmware_state_{kUpdateUnknown};
  std::atomic<bool> stopping_{false};
  std::atomic<int> phase_{kIdlePhase};
  mutable std::mutex mutex_;  // the fields below up to the progress
  std::u16string server_software_version_;
  std::u16string server_firmware_version_;
  std::set<std::string> logged_;  // what was logged once
  FirmwareTarget firmware_target_;
  std::string device_firmware_;  // as SetDeviceFirmware gave it
  bool device_over_cable_ = false;
  std::string firmware_image_;    // downloaded and verified, not yet flashed
  std::u16string image_version_;  // its version
  DownloadProgress progress_;     // update thread only
  UpdateRunner runner_;           // last: its thread ends before the fields it uses go
};
