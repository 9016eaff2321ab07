// Numbers the main window is built on: control ids of the frame, window messages and the tray icon.
// The pages' control ids are in features/page_ids.h, the text ids in catalogue/text_ids.h.
#pragma once

#include "ui/popup_window.h"

namespace main_window {

// Controls of the frame.
inline constexpr int kBackgroundPicture = 30;
inline constexpr int kFramePicture = 31;
inline constexpr int kCaptionPicture = 32;
inline constexpr int kBottomPicture = 33;
inline constexpr int kLogoPicture = 34;
inline constexpr int kTitleText = 35;
inline constexpr int kVersionText = 36;
inline constexpr int kWebsiteButton = 37;
inline constexpr int kCloseButton = 38;
inline constexpr int kMinimiseButton = 39;
inline constexpr int kOptionsButton = 40;
inline constexpr int kMaximiseButton = 41;
inline constexpr int kBatteryIndicator = 43;
inline constexpr int kConnectionText = 44;
inline constexpr int kProfileButton = 45;
inline constexpr int kResetButton = 46;
inline constexpr int kTabBackground = 47;
inline constexpr int kTabBar = 48;

// Tab items: item id, caption text id, icon, page (features/page_ids.h).
inline constexpr int kHomeItem = 1;
inline constexpr int kButtonItem = 2;
inline constexpr int kDpiItem = 3;
inline constexpr int kMacroItem = 4;
inline constexpr int kLightingItem = 5;
inline constexpr int kDeviceItem = 7;
inline constexpr int kButtonTabIndex = 1;  // the page a chosen device opens on

// Text ids of the frame: catalogue/text_ids.h.

// Window messages of the application.
inline constexpr unsigned kTrayMessage = 1690;  // lParam: 513 left click, 515 double click, 517 right
inline constexpr unsigned kEndMessage = 1691;   // lParam kEndMessageParam ends the program
inline constexpr long kEndMessageParam = 610;
inline constexpr unsigned kUpdateFoundMessage = 1692;  // wParam 1 software, 2 firmware
inline constexpr unsigned kDownloadProgressMessage = 1694;
using popup_window::kProfileMessage;  // from the profile list
// 1709 to 1711: the macro page's menus, page_ids::kMacroListMenuMessage and the next two.
inline constexpr unsigned kLanguageChangedMessage = 2022;
// Posted to itself when ClosePopups is asked for off the UI thread.
inline constexpr unsigned kClosePopupsMessage = 0x8000 + 1;
// Posted to itself by PostToUi: run the calls queued since.
inline constexpr unsigned kRunPostedMessage = 0x8000 + 2;

// Tray icon and its menu.
inline constexpr int kTrayIconId = 109;
inline constexpr int kTrayMenuExit = 100;    // WM_COMMAND wParam
inline constexpr int kTrayMenuAbout = 102;   // WM_COMMAND wParam
inline constexpr int kTrayTooltipMax = 127;  // characters of the tooltip

// Geometry in design units.
inline constexpr int kWindowWidth = 1300;
inline constexpr int kWindowHeight = 788;
inline constexpr int kCaptionHeight = 50;
inline constexpr int kWindowButtonSize = 30;
inline constexpr int kWindowButtonTop = 10;
inline constexpr int kCloseFromRight = 50;
inline constexpr int kMinimiseFromRight = 82;
inline constexpr int kOptionsFromRight = 114;
inline constexpr int kTitleWidth = 260;
inline constexpr int kMaximiseFromRight = 146;
inline constexpr int kBottomStripHeight = 50;
inline constexpr int kLeftColumnRight = 201;
inline constexpr int kTabBarRight = 191;
inline constexpr int kTabBarTop = 120;
inline constexpr int kTabBarBottom = 480;
inline constexpr int kPageLeft = 200;
inline constexpr int kPageTop = 80;
inline constexpr int kHomePageLeft = 20;
inline constexpr int kWebsiteButtonWidth = 800;

// The window style of the main window and its popups, and the popups' background: ui/popup_window.h.
using popup_window::kPopupBackground;
using popup_window::kPopupWindowStyle;

}  // namespace main_window
