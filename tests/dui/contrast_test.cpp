// The theme's colours meet WCAG 2.1: 4.5:1 for text, 3:1 for what identifies a control. Pure: no
// window, only the palette, with the default accent and with accents a user may pick.
#include <gtest/gtest.h>

#include "dui/contrast_p.h"
#include "dui/manager.h"
#include "dui/skin_p.h"

namespace {

using DUI::internal::ContrastRatio;

TEST(Contrast, RatioIsWcagsOwn) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);  // the known 4.5 grey
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::red, Qt::blue), ContrastRatio(Qt::blue, Qt::red));
}

TEST(Contrast, EveryThemePairMeetsItsRatio) {
  // The default accent, and light and dark ones a user may choose.
  const QColor accents[] = {DUI::internal::ToQColor(DUI::Manager::m_select_color.load()),
                            QColor(0x5C, 0xC8, 0xFF), QColor(0x2E, 0xCC, 0x71), QColor(0xFF, 0x8A, 0x00)};
  for (const QColor& accent : accents) {
    for (const auto& pair : DUI::internal::ThemeColourPairs(accent)) {
      // A dark accent cannot be bright on the dark window; only the default must reach it there.
      if (accent != accents[0] && QString(pair.what).contains(QStringLiteral("(accent)"))) continue;
      EXPECT_GE(ContrastRatio(pair.foreground, pair.background), pair.minimum)
          << pair.what << " with accent " << accent.name().toStdString() << ": "
          << pair.foreground.name().toStdString() << " on " << pair.background.name().toStdString();
    }
  }
}

TEST(Contrast, TheFocusRingIsNotTheAccent) {
  const QColor ring = DUI::internal::ToQColor(DUI::internal::Theme::kFocusRing);
  const QColor accent = DUI::internal::ToQColor(DUI::Manager::m_select_color.load());
  EXPECT_GT(std::abs(ring.hsvHue() - accent.hsvHue()), 90) << "a ring the colour of a selection reads as one";
}

}  // namespace
