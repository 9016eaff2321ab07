// The main window's profile popup and the messages it posts (1705).
#include <algorithm>

#include "catalogue/text_ids.h"
#include "features/profile_actions.h"
#include "store/config_store.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/device_main_dlg_host_p.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/message_box.h"
#include "ui/profile_dlg.h"

using namespace main_window;

void DeviceMainDlg::OpenProfileList() {
  if (!session_state_.device_connected) {
    AskUser(text_id::kNotice, text_id::kNotReadyTitle, CUIMessageBox::kOneButton);
    return;
  }
  DUI::MControl* title = GetControl(kProfileButton);
  if (!title) return;
  const DUI::Rect window = GetWindowRect();
  const DUI::Rect anchor = title->GetRect();
  // A rename shows on the title at once when it was the current profile's (the popup leaves it be).
  ProfileDlg popup(host_->Store(), session_state_.current_profile, *this,
                   [this] { profile_actions_->ShowProfileName(); });
  // From the title's left edge, but never past the window's right edge (the title sits in the corner).
  const int left = std::min(window.left + anchor.left, window.right - ProfileDlg::kWidth);
  popup.Run(left, window.top + anchor.top - ProfileDlg::kAboveTitle);
}

void DeviceMainDlg::OnProfileMessage(DUI::WParam kind, DUI::LParam profile) {
  profile_actions_->OnProfileMessage(static_cast<int>(kind), static_cast<int>(profile));
}
