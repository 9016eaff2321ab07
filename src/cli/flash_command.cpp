// flash: a firmware package the user has, checked against the model's firmware key as the window checks
// a downloaded one, and its image written into the mouse through the update interface.
#include <mutex>
#include <optional>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "cli/ctl_commands.h"
#include "cli/firmware_image.h"
#include "protocol/command_set_replies.h"
#include "protocol/command_set_reports.h"
#include "session/firmware_transfer.h"
#include "transport/hid_device_manager.h"
#include "update/download_folder.h"
#include "update/package_download.h"
#include "update/version_check.h"

namespace {

namespace fs = std::filesystem;

// The mouse's firmware version, asked now: a connect may not have read it, and a flash changes it.
std::optional<std::string> AskFirmwareVersion(DeviceSession& session) {
  CommandReport report = BuildReadRequest(CommandCode::GetFirmwareVersion);
  if (!session.manager.SendCommand(report.data(), report.size())) return std::nullopt;
  return DecodeFirmwareVersion({report.bytes.data(), report.length});
}

// Why the signed firmware may not be written over what the mouse runs; nothing when it is newer. An
// older package, however validly signed, would take back what a newer firmware mended.
std::optional<std::string> DowngradeRefusal(const std::optional<std::string>& running,
                                            const std::string& package) {
  if (!running || running->empty()) {
    return "the mouse's firmware version cannot be read, so the package's " + package +
           " cannot be shown to be newer; --allow-downgrade writes it anyway";
  }
  const std::string allow = "; --allow-downgrade writes it anyway";
  switch (CompareFirmwareVersions(Utf8ToWide(*running), Utf8ToWide(package))) {
    case VersionOrder::kServerNewer:
      return std::nullopt;
    case VersionOrder::kSame:
      return "the package's firmware " + package + " is the one the mouse runs" + allow;
    case VersionOrder::kLocalNewer:
      return "the package's firmware " + package + " is older than the mouse's " + *running + allow;
    case VersionOrder::kNotVersions:
      break;
  }
  return "the mouse's firmware version " + *running + " cannot be compared with the package's " + package +
         allow;
}

}  // namespace

int RunFlash(CtlTarget& target, const CtlOptions& options, const std::string& package, CtlOutput& output) {
  if (std::string error = target.Connect(options.read_settings); !error.empty()) {
    return CtlFail(output, kExitDevice, error);
  }
  DeviceSessionState& state = target.State();
  std::u16string key_text;
  {
    std::lock_guard lock(state.model_mutex);
    key_text = state.description.firmware_public_key;
  }
  PublicKey key{};
  if (!ParsePublicKeyHex(key_text, key)) {
    return CtlFail(output, kExitUsage,
                   "flash: this model has no firmware key (its device file's firmware public_key), so no "
                   "package can be checked; nothing was flashed");
  }
  const fs::path data_folder(state.data_folder);
  if (!ResetDownloadFolder(data_folder))
    return CtlFail(output, kExitDevice, "the unpack folder in the data folder cannot be made");
  CtlProgress(output, "checking " + package);
  const PackageResult unpacked =
      UnpackVerifiedFile(package, PackageKind::kFirmware, key, DownloadFolder(data_folder));
  std::string image;
  std::string why;
  const bool taken = unpacked.ok() && TakeFirmwareImage(unpacked.files, image, why);
  // Nothing of a package is kept once its image was read.
  ResetDownloadFolder(data_folder);
  if (!unpacked.ok()) return CtlFail(output, kExitUsage, "flash refused: " + unpacked.reason);
  if (!taken) return CtlFail(output, kExitUsage, "flash refused: " + why);

  DeviceSession& session = target.Session();
  const std::optional<std::string> running = AskFirmwareVersion(session);
  if (std::optional<std::string> refusal = DowngradeRefusal(running, unpacked.version)) {
    if (!options.allow_downgrade) return CtlFail(output, kExitUsage, "flash refused: " + *refusal);
    CtlProgress(output, "--allow-downgrade: writing firmware " + unpacked.version + " over the mouse's " +
                            (running && !running->empty() ? *running : std::string("unknown version")));
  }
  const std::optional<std::pair<uint16_t, uint16_t>> ids = session.manager.GetActiveIds();
  std::shared_ptr<device::HidDevice> device =
      ids ? OpenUpdateInterface(session.manager, ids->first, ids->second) : nullptr;
  if (!device) return CtlFail(output, kExitDevice, "the mouse shows no update interface");
  FirmwareTransferHooks hooks;
  int shown = -1;
  hooks.progress = [&output, &shown](int percent) {
    if (percent == shown) return;
    shown = percent;
    CtlProgress(output, Format("flashing: %d%%", percent));
  };
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  const FirmwareTransferResult result = SendFirmwareImage(device.get(), bytes, hooks);
  if (!result.ok) return CtlFail(output, kExitDevice, "flash failed: " + result.reason);
  // The mouse runs its new firmware: its settings are read again at the next connect.
  state.firmware_version.clear();
  state.devices_read.erase(state.selected_device_type);
  output.out += Format("firmware written (%zu bytes)\n", image.size());
  return kExitOk;
}
