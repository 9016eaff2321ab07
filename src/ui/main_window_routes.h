// Where the main window sends a control notification: one of its own actions, or one of its pages.
// The table is the single place that knows the id ranges and which ids act on every notification code.
// Pure functions; any thread.
#pragma once

enum class Route {
  kNone,           // not handled (OnMessage returns 0)
  kNothingToDo,    // handled, no action
  kWebsite,        // 37: the website of config.xml, when not empty
  kOptionsLink,    // 289, 290, 291: website, feedback, questions and answers
  kMouseSettings,  // 149: the desktop's mouse settings
  kClose,
  kMinimise,
  kOptions,
  kMaximise,
  kProfileButton,
  kFactoryReset,  // 46, 250, 277
  kTabs,
  kDeviceList,
  kPreviousNext,
  kFirmwareCheck,    // 248
  kReceiverNotice,   // 249
  kOptionsBack,      // 273
  kButtonPage,       // 67-108
  kDpiPage,          // 115-124
  kPerformancePage,  // 125-145
  kMacroPage,        // 156-191
  kLightingPage,     // 197-233
  kOptionsPage,      // 255-268, 276, 279, 281, 282, 286, 287
};

// True for the ids that act on every notification code (edits, sliders, lists); all others act only on
// a click or selection (code 2).
bool ActsOnEveryCode(int id);

// The route of (id, code); kNone for an id that is not routed or a code the id does not act on.
Route RouteOf(int id, int code);
