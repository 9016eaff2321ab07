// Where a user clicks and types on the DPI page's stage row and on the report-rate control, as their
// widgets draw them (offscreen).
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "dui/dpi_controls.h"
#include "dui/dui_testing_p.h"

namespace e2e {

// Stage i of the stage row: its colour dot or its value.
inline QPoint StagePoint(DUI::DPIControl* stages, int i, bool dot) {
  QWidget* w = DUI::testing::WidgetOf(stages);
  const int n = stages->GetCount(), gap = 10;
  const int card = std::min(110, (w->width() - gap * (n - 1)) / n);
  const int left = std::max(0, (w->width() - (n * card + (n - 1) * gap)) / 2);
  const int x = left + i * (card + gap) + card / 2;
  const int d = std::clamp(static_cast<int>(w->height() * 0.22), 10, 18);
  const int value_top = 10 + d + 4;
  return {x, dot ? 10 + d / 2 : value_top + std::max(20, w->height() - 20 - value_top) / 2};
}

inline void ClickStage(DUI::DPIControl* stages, int i, bool dot = false) {
  QTest::mouseClick(DUI::testing::WidgetOf(stages), Qt::LeftButton, {}, StagePoint(stages, i, dot));
  DUI::testing::Pump();
}

// A double click on the stage's value, the text typed over it, Enter.
inline void TypeIntoStage(DUI::DPIControl* stages, int i, const QString& text) {
  QWidget* w = DUI::testing::WidgetOf(stages);
  QTest::mouseDClick(w, Qt::LeftButton, {}, StagePoint(stages, i, false));
  auto* editor = w->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  DUI::testing::Pump();
}

// Entry i of the rate control, slowest first.
inline void ClickRate(DUI::ReporteCtrl* rates, int i) {
  QWidget* w = DUI::testing::WidgetOf(rates);
  const int n = rates->GetCount(), gap = 8, segment = (w->width() - gap * (n - 1)) / n;
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(i * (segment + gap) + segment / 2, w->height() / 2));
}

}  // namespace e2e
