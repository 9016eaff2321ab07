/*
 * Shows the firmware versions, the outcome of the update check and the reset button. The setters
 * store what they are given under the mutex and then call ApplyLanguage, which rebuilds every
 * changing text from that state, so a new version and a new language take the same path. Clicks
 * are not handled here.
 */
#include "features/device_page.h"

#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "features/page_ids.h"
#include "features/update_state.h"

using namespace page_ids;

namespace {
constexpr int kTitleLabel = kDeviceLabels;
constexpr int kResetLabel = kDeviceLabels + 1;

// With version "1.05" the line is the label, a colon and 1.05; with an empty version it is the
// label alone.
std::u16string VersionLine(int text_id, const std::u16string& version) {
  std::u16string line = GetLanText(text_id);
  if (!version.empty()) line += u": " + version;
  return line;
}
}  // namespace

void DevicePage::InitUI() {
  Label(kTitleLabel, 76, 20);
  Label(kMouseFirmwareVersion, 551, 16);
  Make(u"MButton3", kCheckFirmware, 578);
  Label(kReceiverFirmwareVersion, 552, 16);
  Make(u"MButton3", kCheckReceiverFirmware, 578);
  Label(kUpdateStateLabel, 0);  // empty until a firmware check answered, as on the options page
  Label(kResetLabel, 558, 16);
  Make(u"MButton3", kDeviceReset, 558);
}

void DevicePage::SetFirmwareVersions(std::u16string mouse, std::u16string receiver,
                                     bool mouse_not_over_cable) {
  {
    // The inner block releases the lock before ApplyLanguage, which takes the same non-recursive
    // mutex and would otherwise deadlock.
    std::lock_guard lock(mutex_);
    mouse_version_ = std::move(mouse);
    receiver_version_ = std::move(receiver);
    mouse_not_over_cable_ = mouse_not_over_cable;
  }
  ApplyLanguage();
}

void DevicePage::ShowFirmwareUpdateState(int state, std::u16string server_version) {
  {
    std::lock_guard lock(mutex_);
    update_state_ = state;
    server_version_ = std::move(server_version);
  }
  ApplyLanguage();
}

void DevicePage::ApplyLanguage() {
  std::u16string mouse, receiver, server;
  int state;
  bool not_over_cable;
  {
    // Everything is copied under one lock, so the texts belong together, and the controls are
    // changed after it is released.
    std::lock_guard lock(mutex_);
    not_over_cable = mouse_not_over_cable_;
    mouse = mouse_version_;
    receiver = receiver_version_;
    state = update_state_;
    server = server_version_;
  }
  // Before a check answered, or once the mouse got new firmware, there is nothing to claim and the
  // button asks.
  const bool shown = UpdateStateShown(state);
  if (DUI::MControl* label = Control(kUpdateStateLabel))
    label->SetTitle(shown ? UpdateStateLine(UpdateKind::kFirmware, state, server) : u"");
  if (DUI::MControl* button = Control(kCheckFirmware))
    button->SetEnabled(!shown || UpdateButtonEnabled(state));
  // The cable flag wins over the version, even when one is stored.
  if (DUI::MControl* label = Control(kMouseFirmwareVersion))
    label->SetTitle(not_over_cable ? FirmwareNotOverCableLine() : VersionLine(551, mouse));
  if (DUI::MControl* label = Control(kReceiverFirmwareVersion)) label->SetTitle(VersionLine(552, receiver));
}

void DevicePage::Layout(int width, int) {
  const int margin = 30;
  // At width 1000 the buttons run from 750 to 970, and the labels beside them end at 730.
  const int button_left = width - margin - 220;
  const int right = width - margin;
  Place(kTitleLabel, margin, 16, button_left, 46);
  Place(kMouseFirmwareVersion, margin, 80, button_left - 20, 112);
  Place(kCheckFirmware, button_left, 80, right, 112);
  Place(kReceiverFirmwareVersion, margin, 130, button_left - 20, 162);
  Place(kCheckReceiverFirmware, button_left, 130, right, 162);
  Place(kUpdateStateLabel, margin, 176, right, 204);
  Place(kResetLabel, margin, 240, button_left - 20, 272);
  Place(kDeviceReset, button_left, 240, right, 272);
}
