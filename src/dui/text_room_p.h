// Painted controls report each text they draw and the room they give it, so that a test can find texts
// that a language makes too long for their control. Nobody listens in the product; a report then costs
// one test of an empty function. UI thread only, like painting.
#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace DUI::internal {

struct TextRoom {
  const QWidget* widget = nullptr;  // the widget being painted
  QString text;
  QSizeF needed;  // the text on one line in the painter's font
  QSizeF room;    // the rectangle it is drawn into
};

using TextRoomListener = std::function<void(const TextRoom&)>;
// An empty listener stops the reports.
void SetTextRoomListener(TextRoomListener listener);

// Reports `text` drawn on one line into `room` with `metrics`. Call it with the text before any elision.
void NoteTextRoom(const QWidget* widget, const QFontMetricsF& metrics, const QString& text,
                  const QRectF& room);

}  // namespace DUI::internal
