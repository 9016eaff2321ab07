/*
 * Turns a control notification, an id and a code, into a Route by table lookup, with no state kept
 * between calls. RouteOf first drops codes the id does not act on, then asks FrameRouteOf for an
 * action of the window itself, and only then looks for the page block holding the id. That order
 * lets the window claim single controls in the middle of a page's block.
 */
#include "ui/main_window/main_window_routes.h"

#include <algorithm>
#include <iterator>

#include "dui/dui_types.h"
#include "ui/main_window/main_window_ids.h"

using namespace page_ids;

namespace {

// Searched from front to back, so the order carries no meaning. A control that must report more
// than clicks has to be listed here, or RouteOf drops its other codes.
constexpr int kEveryCodeIds[] = {main_window::kTabBar,
                                 kKeyBox,
                                 kRepeatInterval,
                                 kRepeatCount,
                                 kDpiControl,
                                 kDpiSlider,
                                 kSleepTime,
                                 kMacroList,
                                 kRecordList,
                                 kMouseEventList,
                                 kInsertDelay,
                                 kInsertKey,
                                 kBrightness,
                                 kSpeed,
                                 kPalette,
                                 kRed,
                                 kGreen,
                                 kBlue,
                                 kPointerSpeed,
                                 kWheelLines};

// The frame's own actions, including those on controls inside a page's block.
Route FrameRouteOf(int id) {
  using namespace main_window;
  // Some of these ids also lie in a page block: kDeviceReset ends the device page's unrouted
  // block, so without its case here a click on it would end as kNone instead of kFactoryReset.
  switch (id) {
    case kWebsiteButton:
      return Route::kWebsite;
    case kWebsiteLink:
    case kFeedbackLink:
    case kQaLink:
      return Route::kOptionsLink;
    case kMouseSettingsLink:
      return Route::kMouseSettings;
    case kCloseButton:
      return Route::kClose;
    case kMinimiseButton:
      return Route::kMinimise;
    case kOptionsButton:
      return Route::kOptions;
    case kMaximiseButton:
      return Route::kMaximise;
    case kProfileButton:
      return Route::kProfileButton;
    case kResetButton:
    case kDeviceReset:
    case kOptionsReset:
      return Route::kFactoryReset;
    case kTabBar:
      return Route::kTabs;
    case kDeviceList:
      return Route::kDeviceList;
    case kPreviousDevice:
    case kNextDevice:
      return Route::kPreviousNext;
    case kCheckFirmware:
      return Route::kFirmwareCheck;
    case kCheckReceiverFirmware:
      return Route::kReceiverNotice;
    case kOptionsBack:
      return Route::kOptionsBack;
    case kAboutButton:
      return Route::kAbout;
    default:
      break;
  }
  // Answering kNothingToDo instead of kNone makes RouteOf stop here, so the page whose block holds
  // the id is not asked.
  if (id >= kModifierShift && id <= kModifierAlt) return Route::kNothingToDo;
  if (id >= kColourMark0 && id < kColourMark0 + kColourSlotCount) return Route::kNothingToDo;
  // Not the final answer: it tells RouteOf that the window has no claim and the page blocks come
  // next.
  return Route::kNone;
}

}  // namespace

const PageIdBlock* PageIdBlockOf(int id) {
  for (const PageIdBlock& block : kPageIdBlocks) {
    // Both ends belong to the block, so one with first equal to last, such as kCheckSoftware's,
    // holds exactly one id. The result points into the constant table and stays valid; it may be
    // an unrouted block, so callers check `routed` themselves.
    if (id >= block.first && id <= block.last) return &block;
  }
  return nullptr;
}

bool ActsOnEveryCode(int id) {
  return std::find(std::begin(kEveryCodeIds), std::end(kEveryCodeIds), id) != std::end(kEveryCodeIds);
}

Route RouteOf(int id, int code) {
  // Comes before both lookups: kCloseButton with a code other than a click yields kNone here,
  // while kTabBar passes with any code.
  if (code != DUI::kNotifyClick && !ActsOnEveryCode(id)) return Route::kNone;
  Route route = FrameRouteOf(id);
  if (route != Route::kNone) return route;
  const PageIdBlock* block = PageIdBlockOf(id);
  return block && block->routed ? block->page : Route::kNone;
}
