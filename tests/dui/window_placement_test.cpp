// A centred window lies within the screen's available area, shrunk to it when larger: at a scale of 2
// on a 2560-wide screen the main window (1300 x 788) once landed at a negative position.
#include <gtest/gtest.h>

#include "dui/window_placement_p.h"
#include "dui_fixture.h"

namespace {

using DUI::internal::PlaceCentred;

TEST(WindowPlacement, CentredWithinTheAvailableAreaAndNeverLarger) {
  const QRect main_window(0, 0, 1300, 788);
  struct Case {
    const char* what;
    QRect frame, centre_on, available, expected;
  };
  const Case cases[] = {
      {"room to spare", main_window, QRect(0, 0, 1920, 1040), QRect(0, 0, 1920, 1040),
       QRect(310, 126, 1300, 788)},
      {"scale 2 on 2560 x 1440 under a panel", main_window, QRect(0, 32, 1280, 688), QRect(0, 32, 1280, 688),
       QRect(0, 32, 1280, 688)},
      {"1600 x 1000 with 192-dpi fonts, a taller window", QRect(0, 0, 1300, 1100), QRect(0, 0, 1600, 960),
       QRect(0, 0, 1600, 960), QRect(150, 0, 1300, 960)},
      {"a second screen to the right", main_window, QRect(1920, 0, 1600, 1000), QRect(1920, 0, 1600, 1000),
       QRect(2070, 106, 1300, 788)},
      {"a box over a parent hanging off the left edge", QRect(0, 0, 430, 230), QRect(-600, 100, 800, 600),
       QRect(0, 0, 1920, 1040), QRect(0, 285, 430, 230)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = PlaceCentred(c.frame, c.centre_on, c.available);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(c.available.contains(placed));
  }
}

class WindowPlacementOnScreen : public DuiTest {};

// The offscreen screen is smaller than the main window: centring keeps it whole and on the screen.
TEST_F(WindowPlacementOnScreen, ALargeWindowIsShrunkOntoTheScreen) {
  RecordingDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr, u"Big", DUI::WS_POPUP, 0, DUI::Rect{0, 0, 4000, 3000}));
  dlg.CenterWindow();
  DUI::testing::Pump();
  QWidget* w = DUI::testing::WidgetOf(&dlg);
  ASSERT_NE(w->screen(), nullptr);
  EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()))
      << w->frameGeometry().x() << "," << w->frameGeometry().y();
  dlg.DestroyWindow();
}

}  // namespace
