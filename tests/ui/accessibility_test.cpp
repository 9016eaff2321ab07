// Every view a user can meet, walked the way a screen reader walks it: through Qt's accessibility API.
// Every control a user can reach with the keyboard must say what it is (a role other than the empty
// "client" a plain widget gets), what it is called, and sliders and bars what they show.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <set>
#include <sstream>

#include "catalogue/language.h"
#include "dui/dui_testing_p.h"
#include "dui/keyboard_p.h"
#include "dui/manager.h"
#include "features/page_ids.h"
#include "test_support/temp_dir.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/view_tour.h"

namespace {

bool Reachable(const QWidget* widget) {
  return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

void Walk(QAccessibleInterface* node, int depth, const std::string& view, std::set<std::string>& seen,
          std::ostringstream& report, int& checked) {
  if (!node || depth > 40) return;
  const QObject* object = node->object();
  const auto* widget = object && object->isWidgetType() ? static_cast<const QWidget*>(object) : nullptr;
  if (widget && !widget->isVisible()) return;
  const QAccessible::Role role = node->role();
  const QString name = node->text(QAccessible::Name);
  auto fault = [&](const std::string& what) {
    std::ostringstream line;
    line << view << ": " << (widget ? widget->metaObject()->className() : "item") << " role 0x" << std::hex
         << role << std::dec << " \"" << name.toStdString() << "\" " << what;
    if (widget) {
      const QRect g(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
      line << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    }
    if (seen.insert(line.str()).second) report << line.str() << "\n";
  };
  if (Reachable(widget)) {
    ++checked;
    if (role == QAccessible::Client || role == QAccessible::NoRole) fault("is a filler");
    if (name.trimmed().isEmpty()) fault("has no name");
    if (role == QAccessible::Slider && !node->valueInterface()) fault("offers no value");
    if (widget->inherits("QRadioButton") && role != QAccessible::RadioButton) fault("is no radio button");
  }
  if (!widget && node->actionInterface() && name.trimmed().isEmpty()) fault("item has no name");
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), depth + 1, view, seen, report, checked);
}

TEST(AccessibilityTree, EveryReachableControlHasRoleAndName) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  std::ostringstream report;
  std::set<std::string> seen;
  int checked = 0;
  int views = 0;
  TourViews(kLanguageEnglish, dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
    ++views;
    QWidget* top = DUI::testing::WidgetOf(&window);
    ASSERT_NE(top, nullptr);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(top);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->role() == QAccessible::Window || root->role() == QAccessible::Dialog) << view;
    EXPECT_FALSE(root->text(QAccessible::Name).isEmpty()) << view << ": the window has no name";
    Walk(root, 0, view, seen, report, checked);
  });
  EXPECT_GT(views, 10) << "the tour did not reach the views";
  EXPECT_GT(checked, 50);
  EXPECT_TRUE(report.str().empty()) << report.str();
}

// The mouse picture is the list of the mouse's buttons; a reader must not announce it as an action.
TEST(AccessibilityTree, MousePictureIsNamedForTheButtonsItShows) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  int shown = 0;
  TourViews(kLanguageEnglish, dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
    QWidget* picture = DUI::testing::WidgetOf(window.GetControl(page_ids::kMousePicture));
    if (!picture || !picture->isVisible()) return;
    ++shown;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(picture);
    ASSERT_NE(node, nullptr) << view;
    EXPECT_EQ(node->text(QAccessible::Name).toStdString(), "Buttons") << view;
  });
  EXPECT_GT(shown, 0) << "the tour did not show the button page";
}

// Tab walks the main window as it reads: the title bar, then the navigation and the page, the footer
// last, whatever order the controls were made in.
TEST(AccessibilityTree, TabWalksTheMainWindowInReadingOrder) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  int walked = 0;
  TourViews(kLanguageEnglish, dir.path(),
            [&](const DUI::MDialog& window, const std::string& view) {
              QWidget* top = DUI::testing::WidgetOf(&window);
              if (view.rfind("tab", 0) != 0 && view != "home") return;
              ++walked;
              int region = 0;
              for (QWidget* w : DUI::internal::FocusChain(top)) {
                const int y = w->mapTo(top, QPoint(0, 0)).y();
                const int here = y < 50 ? 0 : y + w->height() > top->height() - 60 ? 2 : 1;
                EXPECT_GE(here, region)
                    << view << ": "
                    << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString()
                    << " comes after a later part of the window";
                region = std::max(region, here);
              }
            });
  EXPECT_GT(walked, 5);
}

// A page of columns is read column by column: Tab reaches the foot of one column before the next one,
// and a row of links goes on from the row above it.
TEST(AccessibilityTree, TabWalksEachColumnToItsFootBeforeTheNext) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  std::set<std::string> walked;
  TourViews(kLanguageEnglish, dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
    std::vector<std::vector<int>> expected_orders;
    if (view == "tab3_macros") {
      expected_orders = {{page_ids::kMacroList, page_ids::kDeleteMacro, page_ids::kRecordList,
                          page_ids::kClearEvents, page_ids::kRecord}};
    } else if (view == "options") {
      expected_orders = {{page_ids::kLanguageList, page_ids::kOptionsReset, page_ids::kWebsiteLink}};
    } else {
      return;
    }
    walked.insert(view);
    const std::vector<QWidget*> chain = DUI::internal::FocusChain(DUI::testing::WidgetOf(&window));
    for (const std::vector<int>& order : expected_orders) {
      long previous = -1;
      for (int id : order) {
        const auto at = std::find(chain.begin(), chain.end(), DUI::testing::WidgetOf(window.GetControl(id)));
        ASSERT_NE(at, chain.end()) << view << ": control " << id << " is no Tab stop";
        EXPECT_GT(at - chain.begin(), previous) << view << ": control " << id << " comes too early";
        previous = at - chain.begin();
      }
    }
  });
  EXPECT_EQ(walked.size(), 2u);
}

// What a reader says is what the screen shows: a box by its label with its choice as the value, a
// slider by the number shown for it, the battery by its level without offering to change it, and the
// round "?" as "Help" with its help text as the description.
TEST(AccessibilityTree, NamesAndValuesAreWhatTheScreenShows) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  std::set<std::string> checks;
  auto node_of = [](const DUI::MDialog& window, int id) -> QAccessibleInterface* {
    QWidget* widget = DUI::testing::WidgetOf(window.GetControl(id));
    return widget && widget->isVisible() ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  };
  TourViews(kLanguageEnglish, dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
    if (QAccessibleInterface* battery = node_of(window, main_window::kBatteryIndicator)) {
      checks.insert("battery");
      EXPECT_EQ(battery->text(QAccessible::Name).toStdString(), "Battery 100%") << view;
      EXPECT_EQ(battery->valueInterface(), nullptr) << view << ": the battery offers to be changed";
    }
    if (QAccessibleInterface* combo = node_of(window, page_ids::kMouseFunctionList)) {
      checks.insert("combo");
      EXPECT_EQ(combo->role(), QAccessible::ComboBox) << view;
      EXPECT_EQ(combo->text(QAccessible::Name).toStdString(), "Mouse functions") << view;
      // The choice shown: the selected button's own function, which differs from view to view.
      auto* box = qobject_cast<QComboBox*>(combo->object());
      ASSERT_NE(box, nullptr) << view;
      EXPECT_FALSE(box->currentText().isEmpty()) << view;
      EXPECT_EQ(combo->text(QAccessible::Value), box->currentText()) << view;
    }
    if (QAccessibleInterface* help = node_of(window, page_ids::kSensorHelp)) {
      checks.insert("help");
      EXPECT_EQ(help->text(QAccessible::Name).toStdString(), "Help") << view;
      EXPECT_GT(help->text(QAccessible::Description).size(), 40) << view;
    }
    if (QAccessibleInterface* slider = node_of(window, page_ids::kBrightness)) {
      checks.insert("slider");
      ASSERT_NE(slider->valueInterface(), nullptr) << view;
      // The label above it reads "Brightness: 100%".
      const QString shown = slider->text(QAccessible::Name);
      QString label;
      for (auto* l : DUI::testing::WidgetOf(&window)->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith(QStringLiteral("Brightness: "))) label = l->text();
      ASSERT_FALSE(label.isEmpty()) << view;
      EXPECT_EQ(QStringLiteral("Brightness: %1%").arg(slider->valueInterface()->currentValue().toInt()),
                label)
          << view;
      EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), 100) << view;
      EXPECT_FALSE(shown.isEmpty()) << view;
    }
  });
  EXPECT_EQ(checks, (std::set<std::string>{"battery", "combo", "help", "slider"}));
}

}  // namespace
