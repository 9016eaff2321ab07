/*
 * Checks for, downloads and installs updates of the program and of the mouse's firmware. Checks
 * and downloads run one at a time as jobs of runner_, while the flash is a handler of the task
 * dispatcher and picks up the image that the download left in firmware_image_. A check stores the
 * server's version, and for firmware the target too, and the later download works from these, so a
 * download with no check before it ends in a failure. mutex_ guards what the threads share, and
 * phase_ settles whether a Cancel or the start of the flash came first.
 */
#include "app/update_tasks.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "catalogue/device_file.h"
#include "session/device_session.h"
#include "session/firmware_transfer.h"
#include "transport/hid_device_manager.h"
#include "update/download_folder.h"
#include "update/package_download.h"
#include "update/update_address.h"
#include "update/version_check.h"

namespace fs = std::filesystem;

namespace {

// Appended to the address as it is, with no slash put between: an address ending in "/a" would ask
// for "/aversion". The firmware path below brings its own slash.
constexpr char16_t kSoftwareVersionPath[] = u"version";
constexpr char16_t kFirmwareVersionPath[] = u"/mouse/version";
// The update thread's keys of the jobs without a task code of their own.
constexpr int kStrandedCheck = -1;
// Apart from the key of the check the user asks for: under one key, Post would drop a click while
// an automatic check waits, and the automatic one shows no answer.
constexpr int kAutomaticFirmwareCheck = -2;

// A text that does not parse gives nullopt, not the partly filled key, so callers need only test
// for a value.
std::optional<PublicKey> KeyOf(const std::u16string& hex) {
  PublicKey key{};
  if (ParsePublicKeyHex(hex, key)) return key;
  return std::nullopt;
}

// Why a source of updates is not asked at all; nothing when it may be. An offer the user could accept
// only to read that nothing can be checked would be worse than none, and a server over plain http
// could be anyone on the path.
std::optional<std::string> WhyCheckIsOff(const char* kind, const std::u16string& address,
                                         const std::u16string& key_hex, const char* where) {
  // The first thing that is wrong decides the reason. The text holds nothing that changes from
  // check to check, which lets LogOnce recognise a repeat.
  const std::string prefix = std::string(kind) + " update check off: ";
  if (address.empty()) return prefix + where + " names no server";
  if (!IsAcceptedUpdateAddress(WideToUtf8(address))) {
    return prefix + WideToUtf8(address) +
           " is not an https:// address (plain http is taken only from this machine's loopback address)";
  }
  if (key_hex.empty()) return prefix + where + " has no public_key, so no package could be checked";
  if (!KeyOf(key_hex)) return prefix + where + "'s public_key is not 64 hexadecimal digits";
  return std::nullopt;
}

// Version files often end with a newline; what counts is the text before it.
std::u16string TrimEnd(std::u16string text) {
  // Only the end is trimmed: "1.2\r\n" becomes "1.2", a leading blank stays for the version test
  // to judge, and a text of blanks alone ends up empty.
  while (!text.empty() &&
         (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' || text.back() == u'\t')) {
    text.pop_back();
  }
  return text;
}

UpdateFailure FailureOf(PackageFailure failure) {
  switch (failure) {
    case PackageFailure::kNoKey:
      return UpdateFailure::kNoKey;
    case PackageFailure::kSignature:
    // A package of the wrong version is refused like one with a bad signature: the server did
    // answer, but with something that may not be installed.
    case PackageFailure::kVersion:
      return UpdateFailure::kRefused;
    case PackageFailure::kCancelled:
      return UpdateFailure::kCancelled;
    case PackageFailure::kTooSlow:
      return UpdateFailure::kTooSlow;
    // Everything else, a PackageFailure value added later included, is told as a failed download;
    // the callers log the exact reason.
    default:
      return UpdateFailure::kDownload;
  }
}

// A file the extraction wrote (a regular file, not a link).
bool IsUnpackedFile(const fs::path& file) {
  // symlink_status looks at the entry itself, so a link to a regular file gives false. With the
  // error code a missing file gives false too, instead of throwing.
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(file, error));
}

}  // namespace

// The callbacks set up here hold `this`, so the object has to stay where it was built for as long
// as jobs can run.
UpdateTasks::UpdateTasks(Parts parts)
    : parts_(std::move(parts)),
      progress_([this](int percent) { parts_.view->PostDownloadProgress(percent); }) {
  // A check ends with the program; a download also with the user's Cancel.
  parts_.text_limits.cancelled = [this] { return Stopping(); };
  parts_.package_limits.cancelled = [this] { return DownloadCancelled(); };
  // For the signature fetched during a download: the limits of a text, but ended by the user's
  // Cancel as well. The version checks keep parts_.text_limits, so calling off a download does not
  // end them.
  download_text_limits_ = parts_.text_limits;
  download_text_limits_.cancelled = [this] { return DownloadCancelled(); };
}

UpdateTasks::~UpdateTasks() {
  // The jobs use this object's members, so the thread has to end before they go. runner_ would
  // join in its own destructor too, but only Stop sets stopping_, which tells the running transfer
  // to give up.
  Stop();
}

void UpdateTasks::RegisterHandlers(DeviceTaskDispatcher& dispatcher) {
  // The code has two halves: given to Queue it starts the download, and reaching the dispatcher it
  // writes the image already downloaded. The download job queues it for the second half once it
  // has succeeded.
  dispatcher.SetHandler(DeviceTask::DownloadAndFlashFirmware, [this] { FlashDownloadedFirmware(); });
  // Only passed on to the update thread, so that the worker does not wait for the server.
  dispatcher.SetHandler(DeviceTask::CheckSoftwareUpdate, [this] { Queue(DeviceTask::CheckSoftwareUpdate); });
}

// The task code is the job's key, so a task queued again before its job has started runs once.
void UpdateTasks::Queue(DeviceTask task) {
  const int key = static_cast<int>(task);
  switch (task) {
    case DeviceTask::CheckSoftwareUpdate:
      runner_.Post(key, [this] { CheckSoftwareUpdate(); });
      return;
    case DeviceTask::CheckFirmwareUpdate:
      runner_.Post(key, [this] { CheckFirmwareUpdate(true); });
      return;
    case DeviceTask::DownloadSoftwareUpdate:
      // Set here, before the progress window shows, so that a Cancel pressed before the job starts
      // still counts.
      phase_ = kDownloadingPhase;
      runner_.Post(key, [this] {
        DownloadSoftwareUpdate();
        // One reset for every return of DownloadSoftwareUpdate, whether it failed, was called off
        // or started the installer.
        phase_ = kIdlePhase;
      });
      return;
    case DeviceTask::DownloadAndFlashFirmware:
      phase_ = kDownloadingPhase;
      // After a successful download the phase stays kDownloadingPhase, so a Cancel still counts
      // while the flash waits for the worker. EndFirmwareUpdate sets it back, after a failed
      // download as well as after the flash.
      runner_.Post(key, [this] {
        if (DownloadFirmware() && parts_.queue_task)
          parts_.queue_task(static_cast<int>(DeviceTask::DownloadAndFlashFirmware));
      });
      return;
    default:
      return;
  }
}

void UpdateTasks::QueueAutomaticFirmwareCheck() {
  runner_.Post(kAutomaticFirmwareCheck, [this] { CheckFirmwareUpdate(false); });
}

bool UpdateTasks::RunsBesideTheWorker(int code) {
  // The same four codes as in the switch of Queue, whose default branch drops others: a new update
  // task has to be added in both places.
  return code == static_cast<int>(DeviceTask::CheckSoftwareUpdate) ||
         code == static_cast<int>(DeviceTask::CheckFirmwareUpdate) ||
         code == static_cast<int>(DeviceTask::DownloadSoftwareUpdate) ||
         code == static_cast<int>(DeviceTask::DownloadAndFlashFirmware);
}

bool UpdateTasks::CancelDownload() {
  int expected = kDownloadingPhase;
  // A failed exchange puts the actual phase into `expected`. So the result is false only while the
  // flash runs: with kIdlePhase or a second Cancel (kCancelledPhase) there is nothing left to
  // stop, and the answer is true.
  if (phase_.compare_exchange_strong(expected, kCancelledPhase)) return true;
  return expected != kFlashingPhase;
}

void UpdateTasks::Stop() {
  // Set before runner_.Stop, which waits for the running job: the job's transfer sees the flag and
  // ends early. The other way round, the wait would last as long as the transfer.
  stopping_ = true;
  runner_.Stop();
}

void UpdateTasks::ForgetFirmwareCheck() {
  {
    std::lock_guard lock(mutex_);
    // Takes the key and the address away too, so a download queued after this ends with kNoKey
    // until a check finds a target again. The lock is released before the view is called, so a
    // view that asks for ServerFirmwareVersion at once does not meet a held mutex.
    firmware_target_ = FirmwareTarget{};
    device_firmware_.clear();
    server_firmware_version_.clear();
  }
  firmware_state_ = kUpdateUnknown;
  parts_.view->ShowUpdateState(UpdateKind::kFirmware, kUpdateUnknown, {});
}

void UpdateTasks::SetDeviceFirmware(const std::string& version, bool over_cable) {
  // Both change under one lock because a check reads them as a pair: an empty version with
  // over_cable true is answered kNotOverCable, with false kNoAnswer.
  std::lock_guard lock(mutex_);
  device_firmware_ = version;
  device_over_cable_ = over_cable;
}

std::u16string UpdateTasks::ServerSoftwareVersion() const {
  std::lock_guard lock(mutex_);
  return server_software_version_;
}

std::u16string UpdateTasks::ServerFirmwareVersion() const {
  std::lock_guard lock(mutex_);
  return server_firmware_version_;
}

void UpdateTasks::LogOnce(const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    // insert tells whether the text is new. The whole line is compared, so the same reason for
    // another address is logged again, and the set lasts as long as this object.
    if (!logged_.insert(line).second) return;
  }
  Log(kLogInfo, "%s", line.c_str());
}

void UpdateTasks::Pause(int milliseconds) const {
  // A given pause replaces the real sleep; FlashFirmwareImage passes the same one on for the
  // transfer's waits.
  if (parts_.pause) {
    parts_.pause(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

std::u16string UpdateTasks::FetchVersion(const std::u16string& address) {
  std::u16string text;
  const FetchResult result = FetchText(WideToUtf8(address), text, parts_.text_limits);
  // The failure is only logged. Callers judge by the text alone, with IsServerSoftwareVersion or
  // IsServerFirmwareVersion, so an error page and no answer end the same way.
  if (!result.ok()) Log(kLogInfo, "update check: %s", result.reason.c_str());
  return TrimEnd(std::move(text));
}

// ---- software ----

void UpdateTasks::CheckSoftwareUpdate() {
  const SoftwareInfo& software = parts_.state->catalogue.software;
  {
    std::lock_guard lock(mutex_);
    // Cleared before the server is asked, so that a check that fails leaves no earlier version for
    // DownloadSoftwareUpdate to fetch.
    server_software_version_.clear();
  }
  // Every check reports how it ended: a click waits for it, and a failure is said on the page.
  if (const std::optional<std::string> off = WhyCheckIsOff(
          "software", software.upgrade_url, software.upgrade_public_key, "config.xml's upgrade")) {
    LogOnce(*off);
    parts_.view->ShowUpdateState(UpdateKind::kSoftware, kUpdateUnknown, {});
    return;
  }
  const std::u16string server = FetchVersion(software.upgrade_url + kSoftwareVersionPath);
  if (!IsServerSoftwareVersion(server)) {  // no answer, an error page, or not a version
    if (Stopping()) return;                // called off by the window's end: nobody waits for the word
    software_state_ = kUpdateUnreachable;
    parts_.view->ShowUpdateState(UpdateKind::kSoftware, kUpdateUnreachable, {});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Stored whichever way the comparison ends, so ServerSoftwareVersion tells what the server has
    // even when nothing is offered. Only text that passed the version test gets here, which
    // matters because it becomes part of a URL and of file names.
    server_software_version_ = server;
  }
  const VersionOrder order = CompareVersions(software.version, server);
  if (order == VersionOrder::kNotVersions) {
    Log(kLogWarn, "update check: the local version \"%s\" is not a version; nothing is offered",
        WideToUtf8(software.version).c_str());
    parts_.view->ShowUpdateState(UpdateKind::kSoftware, kUpdateUnknown, {});
    return;
  }
  // Only a strictly newer version: an older or equal one offered would be a rollback.
  if (order == VersionOrder::kServerNewer) {
    software_state_ = kUpdateAvailable;
    parts_.view->ShowUpdateState(UpdateKind::kSoftware, kUpdateAvailable, server);
    parts_.view->OfferUpdate(UpdateKind::kSoftware, server);
  } else {
    software_state_ = kUpdateCurrent;
    parts_.view->ShowUpdateState(UpdateKind::kSoftware, kUpdateCurrent, server);
  }
}

void UpdateTasks::RemoveLeftovers() {
  std::error_code error;
  // Asks about the entry itself: for a link whose target is gone, a plain exists would say no and
  // the reset would be skipped. Not to be called during a download, whose files lie in this
  // folder.
  if (!fs::exists(fs::symlink_status(DownloadFolder(parts_.data_folder), error))) return;
  Log(kLogInfo, "update: removing what an earlier run left in the download folder");
  ResetDownloadFolder(parts_.data_folder);
}

void UpdateTasks::FailSoftware(UpdateFailure failure) {
  // Nothing of a refused package stays: neither its other files nor an installer that did not start.
  ResetDownloadFolder(parts_.data_folder);
  // The progress window closes before the failure is told. A cancelled download comes this way
  // too, and the view is told kCancelled like any other reason.
  parts_.view->CloseProgress(UpdateKind::kSoftware);
  parts_.view->ShowUpdateFailure(UpdateKind::kSoftware, failure);
}

void UpdateTasks::DownloadSoftwareUpdate() {
  // Takes the version that the last check stored instead of asking the server again. Each failure
  // returns through FailSoftware, which empties the folder; success leaves the folder alone,
  // because the installer was started from it.
  const SoftwareInfo& software = parts_.state->catalogue.software;
  const std::u16string version = ServerSoftwareVersion();
  const std::optional<PublicKey> key = KeyOf(software.upgrade_public_key);
  if (!key) {
    Log(kLogWarn, "software update refused: no public key is configured");
    return FailSoftware(UpdateFailure::kNoKey);
  }
  if (version.empty()) return FailSoftware(UpdateFailure::kDownload);
  // A fresh folder each time: files left by an earlier attempt must not meet this package's.
  if (!ResetDownloadFolder(parts_.data_folder)) return FailSoftware(UpdateFailure::kDownload);
  const fs::path folder = DownloadFolder(parts_.data_folder);
  // Version 2.1 gives the package "Mouse-Setup-2.1.zip", which has to hold a file
  // "Mouse-Setup-2.1", the installer looked for below.
  const std::string package_name = "Mouse-Setup-" + WideToUtf8(version) + ".zip";

  PackageRequest request;
  request.kind = PackageKind::kSoftware;
  request.url = WideToUtf8(software.upgrade_url) + "//" + package_name;
  request.version = WideToUtf8(version);
  request.running_version = WideToUtf8(software.version);
  request.package_file = folder / package_name;
  request.folder = folder;
  request.key = key;
  // Shared with the firmware download; the two cannot mix their percentages, since runner_ runs
  // one job at a time.
  request.progress = &progress_;
  request.package_limits = parts_.package_limits;
  request.signature_limits = download_text_limits_;
  const PackageResult result = DownloadVerifiedPackage(request);
  if (result.failure == PackageFailure::kCancelled) {
    Log(kLogInfo, "software update: the download was called off");
    return FailSoftware(UpdateFailure::kCancelled);
  }
  if (!result.ok()) {
    Log(kLogWarn, "software update refused: %s", result.reason.c_str());
    return FailSoftware(FailureOf(result.failure));
  }
  const fs::path installer = folder / ("Mouse-Setup-" + WideToUtf8(version));
  if (!IsUnpackedFile(installer)) {
    Log(kLogWarn, "software update: the package holds no %s", installer.filename().c_str());
    return FailSoftware(UpdateFailure::kDownload);
  }
  // The last point at which a Cancel counts: it may have come while the package was being
  // unpacked, after the transfer had ended.
  if (DownloadCancelled()) return FailSoftware(UpdateFailure::kCancelled);
  // Executable for the user only, and only now that the package it came in passed its check.
  if (::chmod(installer.c_str(), 0700) != 0 || !parts_.view->StartInstaller(installer)) {
    Log(kLogWarn, "software update: %s could not be started", installer.c_str());
    return FailSoftware(UpdateFailure::kDownload);
  }
  Log(kLogInfo, "software update: %s started; ending", installer.c_str());
  parts_.view->EndApplication();
}

// ---- firmware ----

void UpdateTasks::CheckFirmwareUpdate(bool asked) {
  // `asked` decides only whether an end without an offer is answered with a notice. The update
  // states and the offer itself are the same for an automatic check.
  DeviceSessionState& state = *parts_.state;
  FirmwareTarget target;
  std::u16string key_hex;
  {
    // Address and key are copied under the model's lock, since they belong to the model in use and
    // that can change. Neither this lock nor mutex_ is held while the server is asked.
    std::lock_guard lock(state.model_mutex);
    if (state.description.firmware_url) target.address = *state.description.firmware_url;
    key_hex = state.description.firmware_public_key;
  }
  target.key = KeyOf(key_hex);
  std::u16string device;
  bool over_cable = false;
  {
    std::lock_guard lock(mutex_);
    server_firmware_version_.clear();
    device = Utf8ToWide(device_firmware_);
    over_cable = device_over_cable_;
  }
  auto answer = [this, asked](CheckAnswer what) {
    if (asked && !Stopping()) parts_.view->ShowCheckAnswer(UpdateKind::kFirmware, what);
  };
  if (const std::optional<std::string> off =
          WhyCheckIsOff("firmware", target.address, key_hex, "the model's device file's firmware")) {
    // What an earlier model offered is not this one's to flash.
    {
      std::lock_guard lock(mutex_);
      firmware_target_ = FirmwareTarget{};
    }
    firmware_state_ = kUpdateUnknown;
    LogOnce(*off);
    // As the button of a model without a firmware server says.
    return answer(CheckAnswer::kCurrent);
  }
  // Without the mouse's own version there is nothing to compare, so the server is not asked.
  if (device.empty()) {
    Log(kLogInfo, "firmware check: the mouse told no firmware version%s",
        over_cable ? " over the cable" : "");
    return answer(over_cable ? CheckAnswer::kNotOverCable : CheckAnswer::kNoAnswer);
  }
  const std::u16string server = FetchVersion(target.address + kFirmwareVersionPath);
  if (IsServerFirmwareVersion(server)) {
    std::lock_guard lock(mutex_);
    server_firmware_version_ = server;
  }
  // Read back under the lock: empty means that the server's text was no version, or that
  // ForgetFirmwareCheck cleared it in the meantime. Both count as no version.
  const std::u16string stored = ServerFirmwareVersion();
  if (stored.empty()) {
    if (Stopping()) return;
    firmware_state_ = kUpdateUnreachable;
    parts_.view->ShowUpdateState(UpdateKind::kFirmware, kUpdateUnreachable, {});
    return answer(CheckAnswer::kNoAnswer);
  }
  const VersionOrder order = CompareFirmwareVersions(device, stored);
  if (order == VersionOrder::kNotVersions) {
    Log(kLogWarn, "update check: the mouse's firmware version \"%s\" is not a version; nothing is offered",
        WideToUtf8(device).c_str());
    return answer(CheckAnswer::kNoAnswer);
  }
  if (order == VersionOrder::kServerNewer) {
    firmware_state_ = kUpdateAvailable;
    {
      std::lock_guard lock(mutex_);
      // Kept as this check saw it, so the download goes to the address and key the offer came
      // from, even if another model is selected by then. Its ids stay empty, which tells the flash
      // to use the active device's.
      firmware_target_ = target;
    }
    parts_.view->ShowUpdateState(UpdateKind::kFirmware, kUpdateAvailable, stored);
    parts_.view->OfferUpdate(UpdateKind::kFirmware, stored);
  } else {
    firmware_state_ = kUpdateCurrent;
    parts_.view->ShowUpdateState(UpdateKind::kFirmware, kUpdateCurrent, stored);
    answer(CheckAnswer::kCurrent);
  }
}

// True means that a mouse in update mode was found and a check queued for it, not that the user
// gets an offer: OfferStranded still ends silently when the server gives no version.
bool UpdateTasks::OfferStrandedFirmware() {
  DeviceSessionState& state = *parts_.state;
  if (state.device_connected) return false;
  for (const device::HidInterfaceInfo& info : parts_.manager->EnumerateInterfaces()) {
    if (info.usage_page != kUpdateUsagePage || info.usage != 0) continue;
    const DeviceModel* model = nullptr;
    for (const DeviceModel& mode : state.catalogue.modes) {
      if (mode.vendor_id == info.vendor_id && mode.product_id == info.product_id) {
        // The catalogue's modes carry the USB ids, and the type leads on to the model that names
        // the device file. The first mode with these ids decides; if its type has no model, this
        // interface is passed over.
        model = FindModelByType(state.catalogue.models, mode.device_type);
        break;
      }
    }
    if (!model) continue;
    // Read from the model's own file: no mouse is connected, so state.description need not be this
    // model's.
    DeviceDescription description;
    if (!ReadDeviceFile(DeviceFilePath(state.module_folder, model->device_attr), description)) continue;
    if (const std::optional<std::string> off =
            WhyCheckIsOff("firmware", description.firmware_url.value_or(u""), description.firmware_public_key,
                          "the model's device file's firmware")) {
      LogOnce(*off);
      continue;
    }
    Log(kLogInfo, "a mouse %04X:%04X waits in update mode", info.vendor_id, info.product_id);
    // firmware_url can be dereferenced here, because WhyCheckIsOff gives a reason for an empty
    // address and the loop has then moved on. The ids mark the target as a stranded mouse for the
    // download and the flash.
    FirmwareTarget target{*description.firmware_url, KeyOf(description.firmware_public_key),
                          std::make_pair(info.vendor_id, info.product_id)};
    runner_.Post(kStrandedCheck, [this, target = std::move(target)] { OfferStranded(target); });
    // Only the first such mouse is offered, as firmware_target_ has room for one.
    return true;
  }
  return false;
}

void UpdateTasks::OfferStranded(FirmwareTarget target) {
  const std::u16string server = FetchVersion(target.address + kFirmwareVersionPath);
  // Nobody asked for this check, so a failure shows nothing. Nor are versions compared: a mouse in
  // update mode has told none.
  if (!IsServerFirmwareVersion(server)) return;
  {
    std::lock_guard lock(mutex_);
    // Version and target change under one lock because FetchFirmwareImage reads them together.
    server_firmware_version_ = server;
    firmware_target_ = std::move(target);
  }
  firmware_state_ = kUpdateAvailable;
  parts_.view->OfferUpdate(UpdateKind::kFirmware, server);
}

std::optional<UpdateFailure> UpdateTasks::FetchFirmwareImage() {
  UpdateView& view = *parts_.view;
  // The fixed marks 5, 7 and 10 cover the download, the unpacking and the image read; after them
  // the transfer reports its own percentages, and 100 follows at the end.
  view.ShowFlashProgress(5, FlashStep::kDownloading);
  FirmwareTarget target;
  std::u16string version;
  std::string running;
  {
    std::lock_guard lock(mutex_);
    target = firmware_target_;
    version = server_firmware_version_;
    running = device_firmware_;
    // Emptied before anything can fail, so that no image of an earlier download is left for a
    // flash to write.
    firmware_image_.clear();
    image_version_.clear();
  }
  if (!target.key) {
    Log(kLogWarn, "firmware update refused: no public key is configured");
    return UpdateFailure::kNoKey;
  }
  if (target.address.empty() || version.empty()) return UpdateFailure::kDownload;
  if (!ResetDownloadFolder(parts_.data_folder)) return UpdateFailure::kDownload;
  const fs::path folder = DownloadFolder(parts_.data_folder);
  const std::string package_name = "firmware-" + WideToUtf8(version) + ".zip";

  PackageRequest request;
  request.kind = PackageKind::kFirmware;
  request.url = WideToUtf8(target.address) + "//mouse//" + package_name;
  request.version = WideToUtf8(version);
  // A mouse stranded in update mode runs no firmware to compare with: any signed one brings it back.
  if (!target.ids) request.running_version = running;
  request.package_file = folder / package_name;
  request.folder = folder;
  request.key = target.key;
  request.progress = &progress_;
  request.before_extract = [&view] { view.ShowFlashProgress(7, FlashStep::kUnpacking); };
  request.package_limits = parts_.package_limits;
  request.signature_limits = download_text_limits_;
  const PackageResult package = DownloadVerifiedPackage(request);
  if (package.failure == PackageFailure::kCancelled) {
    Log(kLogInfo, "firmware update: the download was called off");
    return UpdateFailure::kCancelled;
  }
  if (!package.ok()) {
    Log(kLogWarn, "firmware update refused: %s", package.reason.c_str());
    return FailureOf(package.failure);
  }

  const fs::path image_file = folder / (kFirmwareImagePrefix + WideToUtf8(version) + kFirmwareImageSuffix);
  std::string image;
  // The size limit bounds what an oversized file can take in memory, and the file test comes first
  // so that a link is not read through.
  const bool read = IsUnpackedFile(image_file) && ReadFileBytes(image_file, image, kMaxFirmwareImageBytes);
  std::error_code ignored;
  // Removed whether or not it could be read. An error here changes nothing, since
  // EndFirmwareUpdate resets the whole folder.
  fs::remove(image_file, ignored);
  if (!read || image.empty()) {
    Log(kLogWarn, "firmware update: the package holds no usable %s", image_file.filename().c_str());
    return UpdateFailure::kDownload;
  }
  view.ShowFlashProgress(10, FlashStep::kUnpacking);
  std::lock_guard lock(mutex_);
  // Image and version are handed over together under the lock, because the flash may run on
  // another thread.
  firmware_image_ = std::move(image);
  image_version_ = version;
  return std::nullopt;
}

std::optional<UpdateFailure> UpdateTasks::FlashFirmwareImage() {
  UpdateView& view = *parts_.view;
  FirmwareTarget target;
  std::string image;
  std::u16string version;
  {
    std::lock_guard lock(mutex_);
    target = firmware_target_;
    // Swapped out instead of copied, so an image is written at most once: a second flash task
    // finds it empty and ends with kDownload.
    image.swap(firmware_image_);
    version.swap(image_version_);
  }
  // From here on a Cancel is refused: a flash broken off would leave the mouse in update mode.
  int expected = kDownloadingPhase;
  // This exchange and the one in CancelDownload both start from kDownloadingPhase, so just one of
  // them wins. If the Cancel was first, `expected` comes back as kCancelledPhase and nothing is
  // sent; if this was first, CancelDownload returns false.
  if (!phase_.compare_exchange_strong(expected, kFlashingPhase) && expected == kCancelledPhase)
    return UpdateFailure::kCancelled;
  if (Stopping()) return UpdateFailure::kCancelled;
  if (image.empty()) return UpdateFailure::kDownload;
  // A stranded mouse is not the active device, so its own ids go first. With neither pair the
  // device stays null and the update ends with kFlash.
  const std::optional<std::pair<uint16_t, uint16_t>> ids =
      target.ids ? target.ids : parts_.manager->GetActiveIds();
  std::shared_ptr<device::HidDevice> device =
      ids ? OpenUpdateInterface(*parts_.manager, ids->first, ids->second) : nullptr;
  if (!device) {
    Log(kLogWarn, "firmware update: the mouse shows no update interface");
    return UpdateFailure::kFlash;
  }
  FirmwareTransferHooks hooks;
  hooks.pause = parts_.pause;
  hooks.answer_wait_ms = parts_.answer_wait_ms;
  hooks.progress = [&view](int percent) { view.ShowFlashProgress(percent, FlashStep::kFlashing); };
  // Only a view of `image`, which therefore has to stay unchanged until SendFirmwareImage returns.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  const FirmwareTransferResult result = SendFirmwareImage(device.get(), bytes, hooks);
  if (!result.ok) {
    Log(kLogWarn, "firmware update failed after %d data reports: %s", result.data_reports,
        result.reason.c_str());
    // If this leaves the mouse in update mode, OfferStrandedFirmware can find it there once it no
    // longer counts as connected.
    return UpdateFailure::kFlash;
  }
  view.ShowFlashProgress(100, FlashStep::kDone);
  Log(kLogInfo, "firmware %s written (%zu bytes)", WideToUtf8(version).c_str(), image.size());
  return std::nullopt;
}

bool UpdateTasks::DownloadFirmware() {
  const std::optional<UpdateFailure> failure = FetchFirmwareImage();
  // On success the phase and the progress window are left as they are for the flash to finish;
  // only a failure ends the update here.
  if (!failure) return true;
  EndFirmwareUpdate(failure);
  return false;
}

void UpdateTasks::FlashDownloadedFirmware() {
  EndFirmwareUpdate(FlashFirmwareImage());
}

void UpdateTasks::DownloadAndFlashFirmware() {
  // Both halves one after the other on the calling thread, without the step through the task
  // queue.
  if (DownloadFirmware()) FlashDownloadedFirmware();
}

void UpdateTasks::EndFirmwareUpdate(const std::optional<UpdateFailure>& failure) {
  phase_ = kIdlePhase;
  // Nothing of a firmware package is kept: what was unpacked beside the image goes too.
  ResetDownloadFolder(parts_.data_folder);
  Pause(100);
  parts_.view->CloseProgress(UpdateKind::kFirmware);
  Pause(100);
  if (failure) {
    parts_.view->ShowUpdateFailure(UpdateKind::kFirmware, *failure);
    return;
  }
  // Reached only after a flash that succeeded, since DownloadFirmware passes on failures alone:
  // the session state below is thus changed by the thread that flashed, not by the download job.
  // The old version and target go first, so that the firmware just written is not compared with
  // the one it replaced.
  ForgetFirmwareCheck();
  // The mouse runs its new firmware: read it again as on arrival, so that its version is asked anew.
  DeviceSessionState& state = *parts_.state;
  state.firmware_version.clear();
  // Otherwise the type would still count as read when the arrival task runs.
  state.devices_read.erase(state.selected_device_type);
  if (parts_.queue_task) parts_.queue_task(static_cast<int>(DeviceTask::DeviceArrived));
}
