/*
 * Maps a control id and notification code to a Route from literal id numbers. RouteOf filters by
 * code, then RouteOfId tries single ids, the do-nothing ranges and at last the page ranges; the
 * first match wins.
 */
#include "ui/main_window_routes.h"

#include <algorithm>
#include <iterator>

#include "dui/dui_types.h"

namespace {

// Of these ids, 48 is the tab bar; the others fall in the page ranges below.
constexpr int kEveryCodeIds[] = {48,  93,  102, 105, 116, 117, 139, 156, 166, 178,
                                 184, 187, 204, 207, 226, 231, 232, 233, 255, 264};

Route RouteOfId(int id) {
  switch (id) {
    case 37:
      return Route::kWebsite;
    case 289:
    case 290:
    case 291:
      return Route::kOptionsLink;
    case 149:
      return Route::kMouseSettings;
    case 38:
      return Route::kClose;
    case 39:
      return Route::kMinimise;
    case 40:
      return Route::kOptions;
    case 41:
      return Route::kMaximise;
    case 45:
      return Route::kProfileButton;
    case 46:
    case 250:
    case 277:
      return Route::kFactoryReset;
    case 48:
      return Route::kTabs;
    case 57:
      return Route::kDeviceList;
    case 60:
    case 61:
      return Route::kPreviousNext;
    case 248:
      return Route::kFirmwareCheck;
    case 249:
      return Route::kReceiverNotice;
    case 273:
      return Route::kOptionsBack;
    // These six lie beyond the 255 to 268 range tested further down, so each needs its own case to
    // reach the options page.
    case 276:
    case 279:
    case 281:
    case 282:
    case 286:
    case 287:
      return Route::kOptionsPage;
    default:
      break;
  }
  // Has to stand before the page ranges, which include these ids: 95 is also within 67 to 108 and
  // would otherwise go to the button page.
  if ((id >= 94 && id <= 97) || (id >= 218 && id <= 224)) return Route::kNothingToDo;
  if (id >= 67 && id <= 108) return Route::kButtonPage;
  if (id >= 115 && id <= 124) return Route::kDpiPage;
  if (id >= 125 && id <= 145) return Route::kPerformancePage;
  if (id >= 156 && id <= 191) return Route::kMacroPage;
  if (id >= 197 && id <= 233) return Route::kLightingPage;
  if (id >= 255 && id <= 268) return Route::kOptionsPage;
  return Route::kNone;
}

}  // namespace

bool ActsOnEveryCode(int id) {
  return std::find(std::begin(kEveryCodeIds), std::end(kEveryCodeIds), id) != std::end(kEveryCodeIds);
}

Route RouteOf(int id, int code) {
  // Id 70 with a code other than a click ends here as kNone; id 93 passes with any code and
  // reaches the button page.
  if (code != DUI::kNotifyClick && !ActsOnEveryCode(id)) return Route::kNone;
  return RouteOfId(id);
}
