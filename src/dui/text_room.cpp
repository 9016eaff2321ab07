#include "dui/text_room_p.h"

#include <utility>

namespace DUI::internal {
namespace {
TextRoomListener& Listener() {
  static TextRoomListener listener;
  return listener;
}
}  // namespace

void SetTextRoomListener(TextRoomListener listener) {
  Listener() = std::move(listener);
}

void NoteTextRoom(const QWidget* widget, const QFontMetricsF& metrics, const QString& text,
                  const QRectF& room) {
  const TextRoomListener& listener = Listener();
  if (!listener || text.isEmpty()) return;
  listener(TextRoom{widget, text, QSizeF(metrics.horizontalAdvance(text), metrics.height()), room.size()});
}

}  // namespace DUI::internal
