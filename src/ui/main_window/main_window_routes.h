// Where the main window sends a control notification: one of its own actions, or one of its pages.
// kPageIdBlocks is the one place that knows which control ids belong to which page; the router and the
// language step (ApplyLanguage) both walk it. Pure functions; any thread.
#pragma once

#include "features/page_ids.h"

enum class Route {
  kNone,           // not handled (OnMessage returns 0)
  kNothingToDo,    // handled, no action (the key panel's modifiers, the colour marks)
  kWebsite,        // the text button: the website of config.xml, when not empty
  kOptionsLink,    // the options page's website, feedback and questions-and-answers links
  kMouseSettings,  // the DPI page's link to the desktop's mouse settings
  kClose,
  kMinimise,
  kOptions,
  kMaximise,
  kProfileButton,
  kFactoryReset,  // the frame's, the device page's and the options page's reset buttons
  kTabs,
  kDeviceList,
  kPreviousNext,
  kFirmwareCheck,
  kReceiverNotice,
  kOptionsBack,
  kAbout,  // the options page's about button
  // The pages: every id of a routed block of kPageIdBlocks that no frame action above claims.
  kButtonPage,
  kDpiPage,
  kPerformancePage,
  kMacroPage,
  kLightingPage,
  kOptionsPage,
  kDevicePage,  // owns ids, but acts only through the window's own routes so far
};

// A block of consecutive control ids of one page. `routed` false: the router hands none of them to the
// page (labels, value texts, and the controls the window acts on itself); ApplyLanguage still re-labels
// every block.
struct PageIdBlock {
  int first;
  int last;
  Route page;
  bool routed;
};

// Every page control id, by page in the order ApplyLanguage goes; no two blocks overlap.
inline constexpr PageIdBlock kPageIdBlocks[] = {
    {page_ids::kResetAllButtons, page_ids::kMousePicture, Route::kButtonPage, true},  // with the key panel
    {page_ids::kDpiCount, page_ids::kDpiPageLast, Route::kDpiPage, true},
    {page_ids::kReportRate, page_ids::kPerformancePageLast, Route::kPerformancePage, true},
    {page_ids::kPerformancePageLast + 1, page_ids::kMouseSettingsLink, Route::kPerformancePage, false},
    {page_ids::kMacroList, page_ids::kMacroPageLast, Route::kMacroPage, true},
    {page_ids::kLightEffect, page_ids::kBlue, Route::kLightingPage, true},
    {page_ids::kMouseFirmwareVersion, page_ids::kDeviceReset, Route::kDevicePage, false},
    {page_ids::kPointerSpeed, page_ids::kDoubleClick, Route::kOptionsPage, true},  // pointer settings
    {page_ids::kDoubleClickValue, page_ids::kCheckSoftware - 1, Route::kOptionsPage, false},
    {page_ids::kCheckSoftware, page_ids::kCheckSoftware, Route::kOptionsPage, true},
    {page_ids::kOptionsReset, page_ids::kLanguageList - 1, Route::kOptionsPage, false},
    {page_ids::kLanguageList, page_ids::kLanguageList, Route::kOptionsPage, true},
    {page_ids::kLanguageList + 1, page_ids::kAutorun - 1, Route::kOptionsPage, false},
    {page_ids::kAutorun, page_ids::kAutorunMinimised, Route::kOptionsPage, true},
    {page_ids::kAutorunMinimised + 1, page_ids::kExitToTray - 1, Route::kOptionsPage, false},
    {page_ids::kExitToTray, page_ids::kExitProgram, Route::kOptionsPage, true},
    {page_ids::kExitProgram + 1, page_ids::kQaLink, Route::kOptionsPage, false},  // the links
};

// The block holding id; null for an id of no page (the frame's own, or none at all).
const PageIdBlock* PageIdBlockOf(int id);

// True for the ids that act on every notification code (edits, sliders, lists); all others act only on
// a click or selection (code 2).
bool ActsOnEveryCode(int id);

// The route of (id, code); kNone for an id that is not routed or a code the id does not act on.
Route RouteOf(int id, int code);
