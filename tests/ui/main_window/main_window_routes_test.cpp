/*
 * Pins down which page or action a control id leads to, with plain function calls and no window.
 * One test samples ids for a click, one separates the ids that act on every code from those that
 * need a click, and the last checks the table of id blocks behind the lookup.
 */
#include "ui/main_window/main_window_routes.h"

#include <gtest/gtest.h>

#include "dui/dui_types.h"
#include "ui/main_window/main_window_ids.h"

namespace {

// The samples sit mostly at the edges of a range, where a shifted limit shows: 66 is nobody's, 67
// and 93 are the button page's, 94 to 97 have nothing to do, and 98 is the button page's again.
// kNothingToDo differs from kNone in that the id is known.
TEST(MainWindowRoutes, EveryIdGoesWhereTheWindowOrItsPageActs) {
  const struct {
    int id;
    Route route;
  } kCases[] = {
      {30, Route::kNone},
      {37, Route::kWebsite},
      {38, Route::kClose},
      {39, Route::kMinimise},
      {40, Route::kOptions},
      {41, Route::kMaximise},
      {42, Route::kNone},
      {45, Route::kProfileButton},
      {46, Route::kFactoryReset},
      {48, Route::kTabs},
      {57, Route::kDeviceList},
      {60, Route::kPreviousNext},
      {61, Route::kPreviousNext},
      {66, Route::kNone},
      {67, Route::kButtonPage},
      {93, Route::kButtonPage},
      {94, Route::kNothingToDo},
      {97, Route::kNothingToDo},
      {98, Route::kButtonPage},
      {108, Route::kButtonPage},
      {109, Route::kNone},
      {114, Route::kNone},
      {115, Route::kDpiPage},
      {124, Route::kDpiPage},
      {125, Route::kPerformancePage},
      {145, Route::kPerformancePage},
      {146, Route::kNone},
      {149, Route::kMouseSettings},
      {155, Route::kNone},
      {156, Route::kMacroPage},
      {191, Route::kMacroPage},
      {192, Route::kNone},
      {197, Route::kLightingPage},
      {217, Route::kLightingPage},
      {218, Route::kNothingToDo},
      {224, Route::kNothingToDo},
      {225, Route::kLightingPage},
      {233, Route::kLightingPage},
      {234, Route::kNone},
      {248, Route::kFirmwareCheck},
      {249, Route::kReceiverNotice},
      {250, Route::kFactoryReset},
      {254, Route::kNone},
      {255, Route::kOptionsPage},
      {268, Route::kOptionsPage},
      {269, Route::kNone},
      {273, Route::kOptionsBack},
      {274, Route::kNone},
      {276, Route::kOptionsPage},
      {277, Route::kFactoryReset},
      {278, Route::kAbout},
      {279, Route::kOptionsPage},
      {281, Route::kOptionsPage},
      {282, Route::kOptionsPage},
      {283, Route::kNone},
      {286, Route::kOptionsPage},
      {287, Route::kOptionsPage},
      {289, Route::kOptionsLink},
      {290, Route::kOptionsLink},
      {291, Route::kOptionsLink},
      {292, Route::kNone},
      {1200, Route::kNone},
  };
  for (const auto& c : kCases) EXPECT_EQ(RouteOf(c.id, DUI::kNotifyClick), c.route) << c.id;
}

TEST(MainWindowRoutes, OnlyTheListedIdsActOnCodesOtherThanAClick) {
  const int kEveryCode[] = {48,  93,  102, 105, 116, 117, 139, 156, 166, 178,
                            184, 187, 204, 207, 226, 231, 232, 233, 255, 264};
  // Two codes that are not a click stand for all others. The predicate and the route are checked
  // together so that they cannot drift apart.
  for (int id : kEveryCode) {
    EXPECT_TRUE(ActsOnEveryCode(id)) << id;
    EXPECT_NE(RouteOf(id, DUI::kNotifyChange), Route::kNone) << id;
    EXPECT_NE(RouteOf(id, 29), Route::kNone) << id;
  }
  // Click-only ids, among them the two sliders that act on code 2 only and the window buttons.
  for (int id : {37, 38, 40, 46, 57, 67, 101, 115, 125, 157, 203, 261, 268, 273, 277, 279, 289}) {
    EXPECT_FALSE(ActsOnEveryCode(id)) << id;
    EXPECT_EQ(RouteOf(id, DUI::kNotifyChange), Route::kNone) << id;
    // Without this check an id the router does not know at all would pass as click-only.
    EXPECT_NE(RouteOf(id, DUI::kNotifyClick), Route::kNone) << id;
  }
}

// The router takes the first block that holds an id and the language step re-labels block by block: a
// block out of order or overlapping another would hand an id to two pages.
TEST(MainWindowRoutes, PageBlocksAscendWithoutOverlapAndEachKnowsItsIds) {
  // Starting from 0 makes the first block begin at 1 or later. A block that ends at 10 lets the
  // next one begin at 11 at the earliest.
  int previous_last = 0;
  // Taken by reference because the lookup is compared by address; a copy would never match.
  // Looking up both ends catches a limit that is off by one on either side.
  for (const PageIdBlock& block : kPageIdBlocks) {
    EXPECT_LE(block.first, block.last) << block.first;
    EXPECT_GT(block.first, previous_last) << block.first;
    previous_last = block.last;
    EXPECT_EQ(PageIdBlockOf(block.first), &block);
    EXPECT_EQ(PageIdBlockOf(block.last), &block);
  }
  // Ids outside every block, such as the frame's tab bar, must give null and not the nearest
  // block.
  EXPECT_EQ(PageIdBlockOf(main_window::kTabBar), nullptr);
  EXPECT_EQ(PageIdBlockOf(page_ids::kLabelBase), nullptr);
}

}  // namespace
