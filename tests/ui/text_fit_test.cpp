// Every text of every view, in every shipped language, fits its control: measured with the control's
// own font against the room the control gives it. Labels that wrap must wrap within their box; list
// cells (names and their functions) are measured as they are drawn, before any elision.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QToolTip>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/startup_config.h"
#include "dui/dui_testing_p.h"
#include "dui/manager.h"
#include "test_support/temp_dir.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/view_tour.h"

namespace {

using DUI::internal::TextRoom;

// Sub-pixel rounding of the text engines; anything beyond is a visibly cut glyph.
constexpr double kSlack = 0.5;

struct Misfit {
  int control_id = 0;
  std::string control_class;
  QString text;
  std::string what;  // "wide" or "tall"
  double needed = 0;
  double room = 0;
};

// Width and height `text` takes when laid out in `width` with the label's wrapping.
QSizeF LaidOutSize(const QString& text, const QFont& font, double width, bool wrap) {
  double widest = 0;
  double height = 0;
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wrap ? width : 1e6);
      widest = std::max(widest, line.naturalTextWidth());
      height += line.height();
    }
    layout.endLayout();
  }
  return {widest, height};
}

class MisfitFinder {
 public:
  explicit MisfitFinder(const DUI::MDialog& window) : root_(DUI::testing::WidgetOf(&window)) {
    window.ForEachControl([this](DUI::MControl* control) {
      if (QWidget* widget = DUI::testing::WidgetOf(control)) controls_[widget] = control;
    });
  }

  std::vector<Misfit> Find() {
    if (!root_) return {};
    MeasurePainted();
    for (const auto& [widget, control] : controls_) {
      if (!widget->isVisibleTo(root_)) continue;
      if (auto* label = qobject_cast<const QLabel*>(widget)) {
        MeasureLabel(*label, control);
      } else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
        MeasureCheck(*static_cast<const QAbstractButton*>(widget), control);
      } else if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        MeasureCombo(*combo, control);
      }
      MeasureTooltip(control);
    }
    return std::move(found_);
  }

 private:
  void Add(const DUI::MControl* control, const QString& text, const char* what, double needed, double room) {
    if (needed <= room + kSlack) return;
    found_.push_back({control ? control->GetID() : 0, control ? WideToUtf8(control->GetClassName()) : "?",
                      text, what, needed, room});
  }

  // The control a painted widget belongs to: the widget itself or its nearest ancestor that is one.
  const DUI::MControl* ControlOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
      if (auto it = controls_.find(w); it != controls_.end()) return it->second;
    }
    return nullptr;
  }

  // Painted controls report what they draw while the window paints itself.
  void MeasurePainted() {
    std::vector<TextRoom> drawn;
    DUI::internal::SetTextRoomListener([&drawn](const TextRoom& room) { drawn.push_back(room); });
    root_->grab();
    DUI::internal::SetTextRoomListener({});
    for (const TextRoom& room : drawn) {
      const DUI::MControl* control = ControlOf(room.widget);
      Add(control, room.text, "wide", room.needed.width(), room.room.width());
      Add(control, room.text, "tall", room.needed.height(), room.room.height());
    }
  }

  void MeasureLabel(const QLabel& label, const DUI::MControl* control) {
    const QString text = label.text();
    if (text.isEmpty()) return;
    const QRect room = label.contentsRect();
    const QSizeF size = LaidOutSize(text, label.font(), room.width(), label.wordWrap());
    Add(control, text, "wide", size.width(), room.width());
    Add(control, text, "tall", size.height(), room.height());
  }

  void MeasureCheck(const QAbstractButton& button, const DUI::MControl* control) {
    if (button.text().isEmpty()) return;
    Add(control, button.text(), "wide", button.sizeHint().width(), button.width());
    Add(control, button.text(), "tall", QFontMetricsF(button.font()).height(), button.height());
  }

  // Every entry, as it shows in the closed box (the list that opens is at least as wide).
  void MeasureCombo(const QComboBox& combo, const DUI::MControl* control) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The painted arrow sits in the last 18 pixels, whatever the style's own arrow area.
    const double room = std::min<double>(field.right() + 1, combo.width() - 18) - field.left();
    const QFontMetricsF metrics(combo.font());
    for (int i = 0; i < combo.count(); ++i) {
      Add(control, combo.itemText(i), "wide", metrics.horizontalAdvance(combo.itemText(i)), room);
    }
    Add(control, combo.currentText(), "tall", metrics.height(), field.height());
  }

  // A plain-text tooltip does not wrap: each line must fit on a screen that holds the main window.
  void MeasureTooltip(const DUI::MControl* control) {
    const QString tip = QString::fromStdU16String(control->GetTooltip());
    if (tip.isEmpty()) return;
    const QFontMetricsF metrics(QToolTip::font());
    for (const QString& line : tip.split(QLatin1Char('\n'))) {
      Add(control, line, "wide (tooltip)", metrics.horizontalAdvance(line), main_window::kWindowWidth);
    }
  }

  QWidget* root_;
  std::map<const QWidget*, DUI::MControl*> controls_;
  std::vector<Misfit> found_;
};

std::vector<int> ShippedLanguages() {
  const std::vector<int> before = SupportedLanguages();
  std::vector<int> languages;
  if (ReadStartupConfig(std::filesystem::path(KORVANE_DATA_DIR) / "config.xml"))
    languages = SupportedLanguages();
  SetSupportedLanguages(before);
  return languages;
}

class TextFit : public testing::TestWithParam<int> {};

TEST_P(TextFit, EveryTextFitsItsControl) {
  ASSERT_FALSE(PrepareViewTour().empty());
  TempDir dir;
  std::ostringstream report;
  int misfits = 0;
  int views = 0;
  TourViews(GetParam(), dir.path(), [&](const DUI::MDialog& window, const std::string& view) {
    ++views;
    std::set<std::string> seen;  // a control painted twice (hover, focus) is reported once
    for (const Misfit& m : MisfitFinder(window).Find()) {
      std::ostringstream line;
      line << GetParam() << " " << view << " control " << m.control_id << " (" << m.control_class << ") "
           << m.what << ": \"" << m.text.toStdString() << "\" needs " << std::ceil(m.needed) << " px, has "
           << std::floor(m.room);
      if (!seen.insert(line.str()).second) continue;
      report << line.str() << "\n";
      ++misfits;
    }
  });
  EXPECT_GT(views, 10) << "the tour did not reach the views";
  EXPECT_EQ(misfits, 0) << report.str();
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TextFit, testing::ValuesIn(ShippedLanguages()),
                         [](const testing::TestParamInfo<int>& language) {
                           return std::to_string(language.param);
                         });

}  // namespace
