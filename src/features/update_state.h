// The words for what the update tasks report (app/update_facts.h): the line a check leaves on its
// page (the options page for the software, the device page for the firmware) and whether the page's
// update button may be pressed, the question that offers a newer version, the notice of a firmware
// button with nothing to check, the notice of a failed update and the firmware progress window's step.
// Every text is in the current language.
#pragma once

#include <string>

#include "app/update_facts.h"

// A message box's title and message.
struct UpdatePrompt {
  std::u16string title;
  std::u16string message;
};

// The line under the version(s): kUpdateAvailable "<new version>: v1.0.10" (software) or
// "<new version>: V1.06" (firmware "106"); kUpdateUnreachable the notice that the server could not be
// reached; otherwise the latest-version text. Before a check answered
// (kUpdateUnknown) a page shows nothing new: see UpdateStateShown.
std::u16string UpdateStateLine(UpdateKind kind, int state, const std::u16string& server_version);
// A check has answered, so the line and the button show what it found.
inline bool UpdateStateShown(int state) {
  return state != kUpdateUnknown;
}
// The page's update button takes a newer version, and a check again after one that got no answer.
inline bool UpdateButtonEnabled(int state) {
  return state == kUpdateAvailable || state == kUpdateUnreachable;
}

// The offer of a newer version: "<new version>:V1.0.10, <update now>" (firmware "105" as V1.05).
UpdatePrompt UpdateOfferPrompt(UpdateKind kind, const std::u16string& version);
// The mouse's firmware button without an update address, and the receiver's firmware button: the
// latest-version notice.
UpdatePrompt MouseFirmwareCurrentNotice();
UpdatePrompt ReceiverFirmwareCurrentNotice();
// Why an update did not happen, under the title of its kind.
UpdatePrompt UpdateFailurePrompt(UpdateKind kind, UpdateFailure failure);
// What a check the user asked for found, when it offers nothing, under the title of its kind.
UpdatePrompt CheckAnswerPrompt(UpdateKind kind, CheckAnswer answer);
// "<mouse firmware>: not available over the cable".
std::u16string FirmwareNotOverCableLine();
// A firmware update's step, shown as "<step>: <percent>%".
std::u16string FlashStepText(FlashStep step);
