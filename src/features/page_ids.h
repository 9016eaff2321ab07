// Control ids of the main window's pages, each named once; the window's own controls are in
// ui/main_window/main_window_ids.h. Which page owns which block of ids (and so gets its notifications) is the
// table kPageIdBlocks of ui/main_window/main_window_routes.h, written with these names.
//
// Ids from 1000 up belong to plain labels: they are never routed and exist so that the label table
// (features/label_table.h) can find every text of a page by control id.
#pragma once

namespace page_ids {

// The page containers ("MTabLayout", the key panel and the options page "CArea").
inline constexpr int kHomePage = 49;
inline constexpr int kButtonPage = 50;
inline constexpr int kKeyPanel = 51;
inline constexpr int kDpiPage = 52;
inline constexpr int kMacroPage = 53;
inline constexpr int kLightingPage = 54;
inline constexpr int kDevicePage = 55;
inline constexpr int kOptionsPage = 56;

// Home view.
inline constexpr int kDeviceList = 57;  // "CDeviceList"; value of a click = device type
inline constexpr int kDeviceListCaption = 58;
inline constexpr int kNoDevicePanel = 59;
inline constexpr int kPreviousDevice = 60;
inline constexpr int kNextDevice = 61;
// A device is there but may not be opened: why, and the command that gives access (not translated).
inline constexpr int kAccessRefusedPanel = 62;
inline constexpr int kAccessCommand = 63;

// Button page and its key panel.
inline constexpr int kResetAllButtons = 67;
inline constexpr int kButtonList = 68;  // "DListBox"
inline constexpr int kRestoreButton = 69;
inline constexpr int kButtonPanelTitle = 72;
inline constexpr int kMouseFunctionList = 73;
inline constexpr int kMultimediaList = 74;
inline constexpr int kWindowsFunctionList = 75;
inline constexpr int kDpiFunctionList = 76;
inline constexpr int kSpecialFunctionList = 77;
inline constexpr int kMacroFunctionList = 78;
inline constexpr int kChoiceMouse = 79;  // the function radio buttons, group "function"
inline constexpr int kChoiceKeyboard = 80;
inline constexpr int kChoiceMultimedia = 81;
inline constexpr int kChoiceWindows = 82;
inline constexpr int kChoiceDpi = 83;
inline constexpr int kChoiceSpecial = 84;
inline constexpr int kChoiceMacro = 85;
inline constexpr int kChoiceRepeatedClick = 86;
inline constexpr int kChoiceDisabled = 87;
inline constexpr int kKeyPanelClose = 90;
inline constexpr int kKeyPanelTitle = 91;
inline constexpr int kKeyPanelHint = 92;
inline constexpr int kKeyBox = 93;  // every notification: the capture follows focus and typing
inline constexpr int kModifierShift = 94;
inline constexpr int kModifierCtrl = 95;
inline constexpr int kModifierWin = 96;
inline constexpr int kModifierAlt = 97;
inline constexpr int kKeyConfirm = 98;
inline constexpr int kRepeatPanelClose = 99;
inline constexpr int kRepeatPanelTitle = 100;
inline constexpr int kRepeatIntervalLabel = 101;
inline constexpr int kRepeatInterval = 102;  // "NumberEdit", every notification
inline constexpr int kRepeatCountLabel = 103;
inline constexpr int kRepeatHint = 104;
inline constexpr int kRepeatCount = 105;  // "NumberEdit", every notification
inline constexpr int kRepeatConfirm = 106;
inline constexpr int kMousePicture = 108;  // "MouseCtrl"

// DPI page and its performance part; kMouseSettingsLink opens the desktop's mouse settings.
inline constexpr int kDpiCount = 115;
inline constexpr int kDpiControl = 116;
inline constexpr int kDpiSlider = 117;
inline constexpr int kDpiReset = 118;
inline constexpr int kDpiPageLast = 124;  // the end of the DPI part's block
inline constexpr int kReportRate = 125;   // "ReporteCtrl"
inline constexpr int kReportRateReset = 126;
inline constexpr int kLiftOffLow = 129;
inline constexpr int kLiftOffHigh = 130;
inline constexpr int kSensorHelp = 131;
inline constexpr int kSensorOption1 = 134;
inline constexpr int kSensorOption2 = 135;
inline constexpr int kSensorOption3 = 136;
inline constexpr int kResponseTime = 137;
inline constexpr int kSleepTime = 139;
inline constexpr int kWakeOnMove = 140;
inline constexpr int kLightOffOnMove = 141;
inline constexpr int kPerformancePageLast = 145;  // the end of the routed performance block
inline constexpr int kMouseSettingsLink = 149;

// Macro page.
inline constexpr int kMacroList = 156;  // "MacroList"
inline constexpr int kNewMacro = 157;
inline constexpr int kDeleteMacro = 158;
inline constexpr int kInsertEvent = 159;
inline constexpr int kDeleteEvent = 160;
inline constexpr int kClearEvents = 161;
inline constexpr int kRecord = 162;
inline constexpr int kDelayNone = 163;
inline constexpr int kDelayReal = 164;
inline constexpr int kDelayFixed = 165;
inline constexpr int kRecordList = 166;  // "CRecordList"
inline constexpr int kFixedDelay = 167;
inline constexpr int kPlayWhileHeld = 168;
inline constexpr int kPlayUntilPressed = 169;
inline constexpr int kPlayTimes = 170;
inline constexpr int kPlayCount = 171;
inline constexpr int kImportMacros = 173;     // a macro file of either layout
inline constexpr int kExportMacro = 174;      // the selected macro
inline constexpr int kExportAllMacros = 175;  // every macro, in one file
inline constexpr int kMouseEventList = 178;
inline constexpr int kInsertDelay = 184;
inline constexpr int kInsertKey = 187;
inline constexpr int kMacroPageLast = 191;  // the end of the macro page's block

// Lighting page.
inline constexpr int kLightEffect = 197;
inline constexpr int kLightingReset = 200;
inline constexpr int kBrightness = 204;   // "LightSlider"
inline constexpr int kSpeed = 207;        // "LightSlider"
inline constexpr int kColourSlot0 = 209;  // "CColorButton" 209-215
inline constexpr int kColourSlotCount = 7;
inline constexpr int kColourMark0 = 218;  // selection marks under the slots, one per slot
inline constexpr int kPalette = 226;      // "MPalette"
inline constexpr int kRed = 231;
inline constexpr int kGreen = 232;
inline constexpr int kBlue = 233;

// Device page (tab 7).
inline constexpr int kMouseFirmwareVersion = 240;
inline constexpr int kReceiverFirmwareVersion = 241;
inline constexpr int kCheckFirmware = 248;
inline constexpr int kCheckReceiverFirmware = 249;
inline constexpr int kDeviceReset = 250;

// Options page.
inline constexpr int kPointerSpeed = 255;  // "LightSlider"
inline constexpr int kPointerSpeedValue = 256;
inline constexpr int kPrecision = 259;
inline constexpr int kWheelLinesSlider = 261;
inline constexpr int kWheelLinesValue = 262;
inline constexpr int kWheelLines = 264;  // "NumberEdit"
inline constexpr int kWheelScreen = 265;
inline constexpr int kDoubleClick = 268;  // "LightSlider"
inline constexpr int kDoubleClickValue = 269;
inline constexpr int kOptionsBack = 273;
inline constexpr int kOptionsVersion = 274;
inline constexpr int kOptionsLinkLabel = 275;
inline constexpr int kCheckSoftware = 276;
inline constexpr int kOptionsReset = 277;
inline constexpr int kAboutButton = 278;  // opens the about window
inline constexpr int kLanguageList = 279;
inline constexpr int kAutorun = 281;
inline constexpr int kAutorunMinimised = 282;
inline constexpr int kExitToTray = 286;
inline constexpr int kExitProgram = 287;
inline constexpr int kWebsiteLink = 289;
inline constexpr int kFeedbackLink = 290;
inline constexpr int kQaLink = 291;

// Window messages of the macro page's menus: the macro list's, the insert button's and the event
// list's; the chosen entry arrives as wparam.
inline constexpr unsigned kMacroListMenuMessage = 1709;
inline constexpr unsigned kMacroInsertMenuMessage = 1710;
inline constexpr unsigned kRecordListMenuMessage = 1711;

// Labels: one block of kLabelBlockSize ids per tab page, from kLabelBase up.
inline constexpr int kLabelBase = 1000;
inline constexpr int kLabelBlockSize = 100;
inline constexpr int kButtonLabels = kLabelBase + 200;
inline constexpr int kDpiLabels = kLabelBase + 300;  // the performance part from kDpiLabels + 10
// The heading above kMouseSettingsLink: shown and hidden with it.
inline constexpr int kMouseSettingsHeading = kDpiLabels + 17;
inline constexpr int kMacroLabels = kLabelBase + 400;
inline constexpr int kLightingLabels = kLabelBase + 500;
inline constexpr int kDeviceLabels = kLabelBase + 600;
inline constexpr int kOptionsLabels = kLabelBase + 700;

}  // namespace page_ids
