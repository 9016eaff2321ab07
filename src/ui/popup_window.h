// What the dialogs share with the main window they open over: the window style, the background of the
// boxes, and the message the profile list posts back. Here rather than among the window's own numbers
// (ui/main_window/main_window_ids.h), so that a dialog needs nothing of the window.
#pragma once

namespace popup_window {

// The window style the main window and its popups are created with: popup, visible, clip siblings,
// clip children.
inline constexpr unsigned kPopupWindowStyle = 0x96000000u;

// Background of the boxes shown over the window (message box, saving notice): lighter than the page.
inline constexpr unsigned kPopupBackground = 0xFF2C2F36u;

// The profile list's choice, posted to its owner (ProfileDlg tells wParam and lParam).
inline constexpr unsigned kProfileMessage = 1705;

}  // namespace popup_window
