/*
 * Maps update states, failures, check answers and flash steps to catalogue texts, looked up at
 * each call so that a language change shows the next time. The prompts tied to a kind share
 * TitleTextId for their title. Software versions appear as the server gives them, while firmware
 * versions first pass through FirmwareVersionForLabel.
 */
#include "features/update_state.h"

#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "update/version_check.h"

namespace {

int TitleTextId(UpdateKind kind) {
  // Only these two titles come from a kind, so the receiver's notice names its own text.
  return kind == UpdateKind::kSoftware ? text_id::kSoftwareUpdate : text_id::kMouseFirmware;
}

int FailureTextId(UpdateFailure failure) {
  switch (failure) {
    case UpdateFailure::kNoKey:
      return text_id::kNoUpdateKey;
    case UpdateFailure::kRefused:
      return text_id::kPackageRefused;
    case UpdateFailure::kFlash:
      return text_id::kFlashFailed;
    case UpdateFailure::kTooSlow:
      return text_id::kDownloadTooSlow;
    // A cancelled update shares the download text; both leave the switch for the return below it,
    // as would a value without a case.
    case UpdateFailure::kDownload:
    case UpdateFailure::kCancelled:
      break;
  }
  return text_id::kDownloadFailed;
}

}  // namespace

std::u16string UpdateStateLine(UpdateKind kind, int state, const std::u16string& server_version) {
  if (state == kUpdateUnreachable) return GetLanText(text_id::kUpdateServerUnreachable);
  // kUpdateUnknown also ends here and would read as up to date, so a page has to ask
  // UpdateStateShown before it shows the line.
  if (state != kUpdateAvailable) return GetLanText(text_id::kLatestVersion);
  if (kind == UpdateKind::kSoftware) return GetLanText(text_id::kNewVersion) + u": v" + server_version;
  return GetLanText(text_id::kNewVersion) + u": V" + FirmwareVersionForLabel(server_version);
}

UpdatePrompt UpdateOfferPrompt(UpdateKind kind, const std::u16string& version) {
  // The "V" is added below for both kinds, so the label form has to come without one: firmware
  // "105" becomes "1.05" and reads ":V1.05, " before the question.
  const std::u16string shown = kind == UpdateKind::kSoftware ? version : FirmwareVersionForLabel(version);
  return {GetLanText(TitleTextId(kind)),
          GetLanText(text_id::kNewVersion) + u":V" + shown + u", " + GetLanText(text_id::kUpdateNow)};
}

UpdatePrompt MouseFirmwareCurrentNotice() {
  return {GetLanText(text_id::kMouseFirmware), GetLanText(text_id::kLatestVersion)};
}

UpdatePrompt ReceiverFirmwareCurrentNotice() {
  return {GetLanText(text_id::kReceiverFirmware), GetLanText(text_id::kLatestVersion)};
}

UpdatePrompt UpdateFailurePrompt(UpdateKind kind, UpdateFailure failure) {
  return {GetLanText(TitleTextId(kind)), GetLanText(FailureTextId(failure))};
}

UpdatePrompt CheckAnswerPrompt(UpdateKind kind, CheckAnswer answer) {
  switch (answer) {
    case CheckAnswer::kNoAnswer:
      return {GetLanText(TitleTextId(kind)), GetLanText(text_id::kUpdateServerUnreachable)};
    case CheckAnswer::kNotOverCable:
      // This line names the mouse firmware itself, whatever title the kind gives.
      return {GetLanText(TitleTextId(kind)), FirmwareNotOverCableLine()};
    case CheckAnswer::kCurrent:
      break;
  }
  return {GetLanText(TitleTextId(kind)), GetLanText(text_id::kLatestVersion)};
}

std::u16string FirmwareNotOverCableLine() {
  return GetLanText(text_id::kMouseFirmware) + u": " + GetLanText(text_id::kFirmwareNotOverCable);
}

std::u16string FlashStepText(FlashStep step) {
  switch (step) {
    case FlashStep::kDownloading:
      return GetLanText(text_id::kDownloading);
    case FlashStep::kUnpacking:
      return GetLanText(text_id::kUnpacking);
    case FlashStep::kFlashing:
      return GetLanText(text_id::kFlashing);
    case FlashStep::kDone:
      break;
  }
  // Reached by kDone, the one step that leaves the switch without returning.
  return GetLanText(text_id::kUpdateDone);
}
