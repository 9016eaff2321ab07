// Text ids of the language files. The ids that code names live in text_id, each once; kUiTextIds lists
// every id the interface looks up with GetLanText, so that the shipped language files can be checked
// against one list (tests/catalogue). Ids named by the device files (button captions and default
// functions) come from those files instead. Add an id here when code starts to use it.
#pragma once

#include <span>

namespace text_id {

// The window frame and the tray menu.
inline constexpr int kTitle = 1;
inline constexpr int kWebsite = 2;
inline constexpr int kCloseTooltip = 5;
inline constexpr int kMinimiseTooltip = 6;
inline constexpr int kMaximiseTooltip = 7;
inline constexpr int kOptionsTooltip = 11;
inline constexpr int kTrayExit = 12;
inline constexpr int kDeviceVersion = 16;
inline constexpr int kSoftwareVersion = 17;
inline constexpr int kAbout = 670;  // the options page's button and the tray entry to the about window
// The connection state in the caption strip.
inline constexpr int kNoDevice = 50;
inline constexpr int kCable = 51;
inline constexpr int kReceiver = 52;
inline constexpr int kNotReadyMessage = 56;
inline constexpr int kNotReadyTitle = 57;
inline constexpr int kLookingForMouse = 672;      // over the no-device text until the first search ends
inline constexpr int kAccessRefused = 700;        // a device is there but may not be opened
inline constexpr int kInstallationDamaged = 701;  // the home view's text without config.xml; "%s" its path
// Words of display names: "Profile 2", "Custom ...", "... Copy".
inline constexpr int kProfileWord = 61;
inline constexpr int kCopyWord = 31;
inline constexpr int kCustomWord = 351;
// Function names that are no key or button name.
inline constexpr int kDisabled = 139;
inline constexpr int kRepeatedClick = 161;
// The DPI page's reset question.
inline constexpr int kDpiResetTitle = 253;
inline constexpr int kDpiResetQuestion = 258;
inline constexpr int kDpiOfStage = 673;  // the stage editor's name to screen readers, "%d" the stage
// Device page, factory reset, updates.
inline constexpr int kMouseFirmware = 551;
inline constexpr int kReceiverFirmware = 552;
inline constexpr int kFactoryReset = 558;
inline constexpr int kFactoryResetTitle = 570;
inline constexpr int kFactoryResetQuestion = 571;
inline constexpr int kNotice = 576;
inline constexpr int kLatestVersion = 580;
inline constexpr int kSoftwareUpdate = 581;
inline constexpr int kNewVersion = 582;
inline constexpr int kUpdateNow = 583;
inline constexpr int kUpdateServerUnreachable = 671;
// Update progress and what stopped an update.
inline constexpr int kDownloading = 590;
inline constexpr int kUnpacking = 591;
inline constexpr int kFlashing = 592;
inline constexpr int kUpdateDone = 593;
inline constexpr int kFlashFailed = 594;
inline constexpr int kPackageRefused = 595;
inline constexpr int kFlashWarning = 596;
inline constexpr int kNoUpdateKey = 597;
inline constexpr int kDownloadFailed = 598;
inline constexpr int kFirmwareNotOverCable = 601;  // in "<mouse firmware>: <this>"
inline constexpr int kDownloadTooSlow = 602;
inline constexpr int kSavingNotice = 630;
inline constexpr int kStoreNotWrittenTitle = 640;
inline constexpr int kStoreNotWritten = 641;  // "%s" the file, "%s" SQLite's reason
inline constexpr int kOptionsResetTitle = 642;
inline constexpr int kOptionsReset = 643;  // "%s" the options file, "%s" the name it was set aside under
// The options page: the tooltip of a pointer setting the desktop cannot hold.
inline constexpr int kNotOfferedByDesktop = 627;

// Button page: the locked left button, restoring.
inline constexpr int kLeftButtonLockTitle = 177;
inline constexpr int kLeftButtonLockMessage = 175;
inline constexpr int kRestoreTitle = 171;
inline constexpr int kRestoreQuestion = 170;
// Key capture (the key box, the event editor).
inline constexpr int kKeyboardKey = 160;
inline constexpr int kPressAKey = 162;
inline constexpr int kOk = 38;
inline constexpr int kCancel = 25;
// Macro page: recording, its messages and the event menus.
inline constexpr int kMacros = 350;
inline constexpr int kStartRecording = 358;
inline constexpr int kStopRecording = 359;
inline constexpr int kMacroFull = 386;
inline constexpr int kSelectMacroFirst = 387;
inline constexpr int kMacroNotSaved = 405;
inline constexpr int kInsert = 39;
inline constexpr int kLeftClick = 106;
inline constexpr int kRightClick = 107;
inline constexpr int kMiddleClick = 108;
inline constexpr int kInsertDelay = 392;
inline constexpr int kAction = 389;
inline constexpr int kDeleteEvent = 357;
inline constexpr int kClearEvents = 404;
inline constexpr int kNewMacro = 353;
inline constexpr int kDeleteMacro = 30;
// Lighting page: labels of the sliders and the reset's question.
inline constexpr int kLightingEffect = 265;
inline constexpr int kColourSlots = 269;
inline constexpr int kColour = 268;
inline constexpr int kRed = 270;
inline constexpr int kGreen = 271;
inline constexpr int kBlue = 272;
inline constexpr int kResetLightingQuestion = 275;
inline constexpr int kResetLighting = 276;
inline constexpr int kBrightness = 278;  // "Brightness", filled as "%s: 75%"
inline constexpr int kSpeed = 279;       // "Speed", filled as "%s: 2"
// Profile popup, profile and macro files: the buttons and what went wrong.
inline constexpr int kImport = 26;
inline constexpr int kExport = 27;
inline constexpr int kFileUnreadable = 650;
inline constexpr int kFileMalformed = 651;
inline constexpr int kFileNotSaved = 652;
inline constexpr int kValuesSkipped = 653;  // "%d": how many were left out
inline constexpr int kNotStored = 654;
inline constexpr int kExportAll = 655;
// The macro list's limit, and what an import left out at it and at a macro's limit of events.
inline constexpr int kMacroListFull = 660;       // "%d": the most macros
inline constexpr int kMacrosLeftOut = 661;       // "%d": macros of the file left out
inline constexpr int kMacroEventsLeftOut = 662;  // "%d" the most events of a macro, "%d" events left out
inline constexpr int kRenameProfileHint = 680;   // "%d": the longest name
// What screen readers call controls that show no word of their own.
inline constexpr int kBattery = 690;  // filled as "%s %d%%"
inline constexpr int kHelp = 691;
// The macro page: the event list's menu, the insert-key box, and the kinds of event it lists.
inline constexpr int kMoveUp = 692;
inline constexpr int kMoveDown = 693;
inline constexpr int kInsertKey = 694;
inline constexpr int kDelayEvent = 695;
inline constexpr int kKeyPressEvent = 696;
inline constexpr int kKeyReleaseEvent = 697;
inline constexpr int kButtonPressEvent = 698;
inline constexpr int kButtonReleaseEvent = 699;

}  // namespace text_id

inline constexpr int kUiTextIds[] = {
    // window frame, tray menu, tabs
    text_id::kTitle,
    text_id::kWebsite,
    text_id::kCloseTooltip,
    text_id::kMinimiseTooltip,
    text_id::kMaximiseTooltip,
    text_id::kOptionsTooltip,
    text_id::kTrayExit,
    15,
    text_id::kSoftwareVersion,
    text_id::kAbout,
    text_id::kUpdateServerUnreachable,
    text_id::kLookingForMouse,
    text_id::kDpiOfStage,
    text_id::kNoDevice,
    text_id::kCable,
    text_id::kReceiver,
    text_id::kNotReadyMessage,
    text_id::kNotReadyTitle,
    text_id::kProfileWord,
    71,
    72,
    73,
    74,
    75,
    76,
    85,
    86,
    text_id::kFactoryReset,
    // button page and key panel; function names of FunctionDisplayName
    100,
    101,
    102,
    103,
    104,
    105,
    text_id::kLeftClick,
    text_id::kRightClick,
    text_id::kMiddleClick,
    109,
    110,
    112,
    113,
    114,
    115,
    116,
    117,
    118,
    119,
    120,
    121,
    122,
    123,
    124,
    125,
    126,
    127,
    128,
    129,
    130,
    131,
    132,
    133,
    134,
    text_id::kCopyWord,
    32,
    36,
    text_id::kDisabled,
    140,
    142,
    150,
    151,
    152,
    153,
    154,
    155,
    text_id::kKeyboardKey,
    text_id::kRepeatedClick,
    text_id::kPressAKey,
    text_id::kOk,
    text_id::kRestoreQuestion,
    text_id::kRestoreTitle,
    text_id::kLeftButtonLockMessage,
    text_id::kLeftButtonLockTitle,
    180,
    181,
    182,
    183,
    185,
    186,
    187,
    // DPI page and its performance part
    250,
    251,
    252,
    text_id::kDpiResetTitle,
    254,
    255,
    256,
    257,
    text_id::kDpiResetQuestion,
    260,
    501,
    502,
    503,
    504,
    505,
    506,
    507,
    508,
    509,
    511,
    512,
    515,
    516,
    517,
    525,
    531,
    532,
    533,
    534,
    535,
    536,
    537,
    // macro page
    text_id::kDeleteMacro,
    text_id::kInsert,
    text_id::kMacros,
    text_id::kCustomWord,
    352,
    text_id::kNewMacro,
    355,
    text_id::kDeleteEvent,
    text_id::kStartRecording,
    text_id::kStopRecording,
    360,
    361,
    362,
    363,
    364,
    365,
    366,
    367,
    text_id::kMacroFull,
    text_id::kSelectMacroFirst,
    388,
    text_id::kAction,
    390,
    391,
    text_id::kInsertDelay,
    395,
    text_id::kClearEvents,
    text_id::kMacroNotSaved,
    // lighting page and the display names of the lighting modes
    265,
    266,
    267,
    268,
    269,
    270,
    271,
    272,
    275,
    276,
    278,
    279,
    280,
    281,
    282,
    283,
    284,
    285,
    // device page, updates, firmware transfer
    text_id::kMouseFirmware,
    text_id::kReceiverFirmware,
    text_id::kFactoryResetTitle,
    text_id::kFactoryResetQuestion,
    text_id::kNotice,
    578,
    text_id::kLatestVersion,
    text_id::kSoftwareUpdate,
    text_id::kNewVersion,
    text_id::kUpdateNow,
    text_id::kDownloading,
    text_id::kUnpacking,
    text_id::kFlashing,
    text_id::kUpdateDone,
    text_id::kFlashFailed,
    text_id::kPackageRefused,
    text_id::kFlashWarning,
    text_id::kNoUpdateKey,
    text_id::kDownloadFailed,
    text_id::kFirmwareNotOverCable,
    text_id::kDownloadTooSlow,
    // options page (620 to 627: the system pointer settings)
    3,
    600,
    603,
    604,
    605,
    607,
    608,
    609,
    611,
    612,
    615,
    616,
    620,
    621,
    622,
    623,
    624,
    625,
    626,
    text_id::kNotOfferedByDesktop,
    // dialogs: message box buttons, about, saving notice, profile popup
    text_id::kDeviceVersion,
    20,
    23,
    text_id::kCancel,
    26,
    27,
    text_id::kSavingNotice,
    // the home view's message when a device is there but may not be opened
    text_id::kAccessRefused,
    text_id::kInstallationDamaged,
    // the settings store cannot be written
    text_id::kStoreNotWrittenTitle,
    text_id::kStoreNotWritten,
    // the options file was damaged and set aside
    text_id::kOptionsResetTitle,
    text_id::kOptionsReset,
    // profile and macro files: what went wrong
    text_id::kFileUnreadable,
    text_id::kFileMalformed,
    text_id::kFileNotSaved,
    text_id::kValuesSkipped,
    text_id::kNotStored,
    text_id::kExportAll,
    text_id::kMacroListFull,
    text_id::kMacrosLeftOut,
    text_id::kMacroEventsLeftOut,
    // the profile popup: how to rename
    text_id::kRenameProfileHint,
    // names for screen readers; the macro page's events
    text_id::kBattery,
    text_id::kHelp,
    text_id::kMoveUp,
    text_id::kMoveDown,
    text_id::kInsertKey,
    text_id::kDelayEvent,
    text_id::kKeyPressEvent,
    text_id::kKeyReleaseEvent,
    text_id::kButtonPressEvent,
    text_id::kButtonReleaseEvent,
};

inline std::span<const int> UiTextIds() {
  return kUiTextIds;
}
