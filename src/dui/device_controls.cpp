/*
 * Implements three controls that show device status: a row of selectable device cards, a state dot
 * with a caption, and a battery gauge. The controls keep their fields under StateMutex(), and
 * their views paint them on the UI thread. A setter changes fields under the lock, releases it,
 * then calls UpdateView(), which refreshes the base state and repaints. Paint reads the class
 * fields under the same lock. In the card list a click, an activating key or a screen reader press
 * ends in Choose, which stores the selection and notifies the owner.
 */
#include "dui/device_controls.h"

#include "dui/control_p.h"
#include "dui/painted_p.h"
#include "dui/text_room_p.h"

namespace DUI {

using namespace internal;

namespace {

// Release number as the windows show it: lower-case hex, first digit, a point, the last two digits.
QString VersionText(int release) {
  const QString hex = QString::number(release, 16);
  // Takes up to two digits from the right without reusing the first one: 0x123 gives "V1.23" and
  // 0x12 gives "V1.2". Of four digits the second is dropped, so 0x1234 gives "V1.34".
  const QString minor = hex.size() > 1 ? hex.right(std::min<qsizetype>(2, hex.size() - 1)) : hex;
  return QStringLiteral("V%1.%2").arg(hex.left(1), minor);
}

// A small battery at `r`: outline, level fill (red when low) and, when charging, a bolt.
void DrawBattery(QPainter& p, const QRectF& r, int state, int level, qreal pulse, bool enabled) {
  const QColor frame = ToQColor(enabled ? Theme::kText : Theme::kTextDisabled);
  // The 3 pixels left free on the right hold the battery's terminal, drawn below.
  const QRectF body(r.left(), r.top(), r.width() - 3, r.height());
  p.setPen(QPen(frame, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(0.6, 0.6, -0.6, -0.6), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(frame);
  p.drawRoundedRect(QRectF(body.right(), r.center().y() - r.height() / 5, 2.5, r.height() * 0.4), 1, 1);
  // With no battery state the empty outline is the whole picture.
  if (state == kBatteryNone) return;
  const QRectF inner = body.adjusted(2.5, 2.5, -2.5, -2.5);
  qreal fraction = level / 100.0;
  // While charging, the bar rests at the real level until the pulse passes it, then grows to full.
  // At level 40 it stands at 40% for pulses up to 0.4 and follows the pulse from there to 1.
  if (state == kBatteryCharging) fraction = std::max(fraction, pulse);
  QColor fill = level <= 20 && state != kBatteryCharging ? ToQColor(Theme::kDanger) : Accent();
  if (!enabled) fill = ToQColor(Theme::kTextDisabled);
  p.setBrush(fill);
  // The clamp matters for the pulse, which is raised in floating-point steps and can end slightly
  // above 1; without it the bar would leave the outline.
  p.drawRoundedRect(
      QRectF(inner.left(), inner.top(), inner.width() * std::clamp(fraction, 0.0, 1.0), inner.height()), 1.5,
      1.5);
  if (state == kBatteryCharging) {
    const QPointF c = inner.center();
    const qreal h = inner.height() * 0.45, w = h * 0.6;
    const QPointF bolt[] = {{c.x() + w * 0.2, c.y() - h},  {c.x() - w, c.y() + h * 0.15},
                            {c.x(), c.y() + h * 0.15},     {c.x() - w * 0.2, c.y() + h},
                            {c.x() + w, c.y() - h * 0.15}, {c.x(), c.y() - h * 0.15}};
    p.setBrush(ToQColor(Theme::kText));
    // The thin line in the window colour separates the bolt from the bar behind it.
    p.setPen(QPen(ToQColor(Theme::kWindow), 0.8));
    p.drawPolygon(bolt, 6);
  }
}

// A rounded tag such as "USB" or "2.4G", filled with the accent while online.
void DrawBadge(QPainter& p, const QRectF& r, const QString& text, bool online, bool enabled) {
  p.setPen(QPen(online && enabled ? Accent() : ToQColor(Theme::kBorder), 1));
  p.setBrush(online && enabled ? Accent().darker(160) : QColor(Qt::transparent));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // Disabled is tested first, so a disabled badge looks the same whether its connection is online
  // or not.
  p.setPen(ToQColor(!enabled ? Theme::kTextDisabled : online ? Theme::kText : Theme::kTextDim));
  p.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

// ---- CDeviceList

class DeviceListView : public ControlView, public PaintHandler {
 public:
  // Keeps the control under its own type as well, because control_ is a plain MControl pointer and
  // gives no access to the items.
  explicit DeviceListView(CDeviceList* control) : ControlView(control), list_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, true);
    return painted_;
  }

  void Paint(QPainter& p, QWidget* w) override {
    std::vector<DeviceListItem> items;
    int sel;
    std::u16string mode_image;
    {
      // Copies everything in one go, so the cards show one consistent state and the lock is free
      // during the slow part, the image lookups and drawing. Setters on other threads then do not
      // wait for a paint.
      std::lock_guard lock(Mutex());
      items = list_->items_;
      sel = list_->selected_;
      mode_image = list_->mode_image_;
    }
    const bool enabled = w->isEnabled();
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
      const DeviceListItem& item = items[i];
      // The same CardRect serves hover, clicks and the screen reader rectangles, so what is drawn
      // and what reacts stay aligned.
      const QRectF card = CardRect(i, n);
      const bool hover = enabled && card.contains(painted_->hover_pos);
      if (!DrawSkin(p, card, state().image)) {
        p.setPen(QPen(ToQColor(Theme::kControlEdge), 1));
        p.setBrush(ToQColor(hover ? Theme::kSurfaceHover : Theme::kSurface));
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
      } else if (hover) {
        // A skinned card has no second face for hovering, so a faint white veil is laid over the
        // image.
        p.fillRect(card, QColor(255, 255, 255, 20));
      }
      if (i == sel) {
        p.setPen(QPen(enabled ? Accent() : ToQColor(Theme::kTextDisabled), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 10, 10);
      }
      const bool lit = enabled && item.Online();
      // The picture ends at 55% of the card's height. For a card 170 wide and 200 high it is 138
      // wide and 94 high, from 16 to 110 below the top.
      const QRectF picture(card.left() + 16, card.top() + 16, card.width() - 32, card.height() * 0.55 - 16);
      if (!lit) p.setOpacity(0.45);
      // The vector drawing, when the skin has one, stays sharp at any size and scale.
      const qreal dpr = w->devicePixelRatioF();
      // The size is asked for in device pixels: a picture of 100 x 90 at a scale of 1.5 requests
      // 150 x 135. Dividing by dpr below turns the result back into widget units.
      const VectorDrawing vector = SkinVectorImage(item.image, (picture.size() * dpr).toSize(), w);
      auto centred = [&picture](const QSizeF& size) {
        return QRectF(picture.center() - QPointF(size.width() / 2, size.height() / 2), size);
      };
      // Falls back in this order: the vector drawing, a placeholder while that drawing is pending,
      // the skin's bitmap, and the built-in mouse shape. Testing pending before the bitmap keeps
      // the bitmap from flashing up just before the drawing arrives.
      if (!vector.image.isNull()) {
        const QSizeF natural = QSizeF(vector.image.size()) / dpr;
        // An exact drawing is painted at its own size, so its pixels are not resampled; another
        // size is stretched to fit the box with its proportions kept.
        p.drawImage(centred(vector.exact ? natural : natural.scaled(picture.size(), Qt::KeepAspectRatio)),
                    vector.image);
      } else if (vector.pending) {
        DrawPlaceholder(p, picture);
      } else if (const QPixmap image = SkinPixmap(item.image); !image.isNull()) {
        p.drawPixmap(centred(image.size().scaled(picture.size().toSize(), Qt::KeepAspectRatio)), image,
                     QRectF(image.rect()));
      } else {
        DrawMouseShape(p, picture);
      }
      // Ends the fading of an offline card, which is meant for the picture alone; the text below
      // shows the state by colour.
      p.setOpacity(1.0);
      QFont name_font = w->font();
      // pixelSize() is -1 for a font set in points, and the minimum of 12 covers that case too.
      name_font.setPixelSize(std::max(12, name_font.pixelSize() + 2));
      p.setFont(name_font);
      p.setPen(TextFor(enabled, state().text_color, lit ? Theme::kText : Theme::kTextDim));
      const QRectF name_rect(card.left() + 8, picture.bottom() + 6, card.width() - 16, 24);
      p.drawText(name_rect, Qt::AlignCenter,
                 p.fontMetrics().elidedText(ToQ(item.name), Qt::ElideRight, int(name_rect.width())));
      QFont small = w->font();
      small.setPixelSize(11);
      p.setFont(small);
      qreal y = name_rect.bottom() + 8;
      const qreal cx = card.center().x();
      const bool badge_image = !SkinPixmap(mode_image).isNull();
      auto badge = [&](const QRectF& r, const QString& text, bool online) {
        if (badge_image) {
          p.setOpacity(online && enabled ? 1.0 : 0.35);
          DrawSkin(p, r, mode_image);
          p.setOpacity(1.0);
          p.setPen(ToQColor(Theme::kText));
          p.drawText(r, Qt::AlignCenter, text);
        } else {
          DrawBadge(p, r, text, online, enabled);
        }
      };
      // Two badges of 52 sit 6 pixels either side of the centre, from cx - 58 to cx - 6 and from
      // cx + 6 to cx + 58. A single one is centred from cx - 26.
      if (item.has_cable && item.has_wireless) {
        badge(QRectF(cx - 58, y, 52, 18), QStringLiteral("USB"), item.cable_state > 0);
        badge(QRectF(cx + 6, y, 52, 18), QStringLiteral("2.4G"), item.wireless_state > 0);
      } else if (item.has_cable || item.has_wireless) {
        badge(QRectF(cx - 26, y, 52, 18), item.has_cable ? QStringLiteral("USB") : QStringLiteral("2.4G"),
              item.has_cable ? item.cable_state > 0 : item.wireless_state > 0);
      }
      // Added even when no badge was drawn, so the version and battery line has the same height on
      // every card.
      y += 26;
      p.setPen(ToQColor(enabled ? Theme::kTextDim : Theme::kTextDisabled));
      if (item.version >= 0)
        p.drawText(QRectF(card.left() + 12, y, card.width() / 2 - 12, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   VersionText(item.version));
      if (item.battery_level >= 0 && item.battery_state != kBatteryNone) {
        const QRectF bat(card.right() - 72, y + 3, 24, 12);
        // The pulse is 0 because this view does not animate: a charging battery shows its real
        // level with the bolt over it.
        DrawBattery(p, bat, item.battery_state, item.battery_level, 0, enabled);
        // DrawBattery leaves its own pen behind, so the text colour has to be set again.
        p.setPen(ToQColor(enabled ? Theme::kTextDim : Theme::kTextDisabled));
        p.drawText(QRectF(bat.right() + 4, y, 40, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(item.battery_level));
      }
    }
  }

  void MousePress(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    std::vector<int> types;
    {
      std::lock_guard lock(Mutex());
      for (const DeviceListItem& item : list_->items_) types.push_back(item.device_type);
    }
    const int n = static_cast<int>(types.size());
    for (int i = 0; i < n; ++i) {
      // The lock has been released by now, as it must be: Choose takes the same mutex, which is
      // not recursive.
      if (CardRect(i, n).contains(e->position())) return Choose(i);
    }
  }
  bool KeyPress(QKeyEvent* e) override {
    // The arrows move the selection without telling the owner; Enter and Space send the
    // notification through Choose.
    int step = e->key() == Qt::Key_Right ? 1 : e->key() == Qt::Key_Left ? -1 : 0;
    int sel, n;
    {
      std::lock_guard lock(Mutex());
      sel = list_->selected_;
      n = static_cast<int>(list_->items_.size());
    }
    // An empty list has to leave here, since the clamp below would otherwise get an upper bound of
    // -1.
    if (n == 0) return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
      // Without a selection the key still counts as handled but notifies nobody.
      if (sel >= 0) Choose(sel);
      return true;
    }
    if (step == 0) return false;
    {
      std::lock_guard lock(Mutex());
      // With nothing selected either arrow picks the first card. The ends do not wrap: with 3
      // cards, Right on index 2 stays at 2.
      list_->selected_ = sel < 0 ? 0 : std::clamp(sel + step, 0, n - 1);
    }
    painted_->update();
    return true;
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::List;
    // Held for the whole loop, which works because CardRect reads the widget's size and takes no
    // lock.
    std::lock_guard lock(Mutex());
    const int n = static_cast<int>(list_->items_.size());
    for (int i = 0; i < n; ++i) {
      const DeviceListItem& item = list_->items_[i];
      // The parts become one spoken text, such as a name followed by "USB, 80%". A connection is
      // mentioned only while its state is above 0, unlike the badge, which is also drawn when
      // offline.
      QStringList parts{ToQ(item.name)};
      if (item.has_cable && item.cable_state > 0) parts << QStringLiteral("USB");
      if (item.has_wireless && item.wireless_state > 0) parts << QStringLiteral("2.4G");
      if (item.battery_level >= 0 && item.battery_state != kBatteryNone)
        parts << QStringLiteral("%1%").arg(item.battery_level);
      // Items are added in list order, so a node's position is the index that AccessPress hands to
      // Choose.
      node.items.push_back({parts.join(QStringLiteral(", ")), QAccessible::ListItem, CardRect(i, n).toRect(),
                            i == list_->selected_});
    }
    return node;
  }
  void AccessPress(int index) override {
    // Index -1 means the control itself, which has nothing to press; the upper bound is checked in
    // Choose.
    if (index >= 0) Choose(index);
  }

 private:
  // Where the drawing will be, until it is rendered: the mouse's outline, filled only (stroking the
  // full outline cost over a millisecond of the first frame).
  static void DrawPlaceholder(QPainter& p, const QRectF& box) {
    // Limits the height by the box's width so that the body, 0.62 of its height, fits sideways: a
    // box 100 wide and 200 high gives h = 160 and a body 99.2 wide.
    const qreal h = std::min(box.height(), box.width() * 1.6);
    const QRectF body(box.center().x() - h * 0.31, box.center().y() - h / 2, h * 0.62, h);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(Theme::kSurfaceHover));
    p.drawRoundedRect(body, body.width() / 2, body.width() / 2);
  }
  static void DrawMouseShape(QPainter& p, const QRectF& box) {
    const qreal h = std::min(box.height(), box.width() * 1.6);
    const QRectF body(box.center().x() - h * 0.31, box.center().y() - h / 2, h * 0.62, h);
    p.setPen(QPen(ToQColor(Theme::kTextDim), 1.5));
    p.setBrush(ToQColor(Theme::kSurfaceHover));
    p.drawRoundedRect(body, body.width() / 2, body.width() / 2);
    // The line runs from the top through the upper 35% and divides the two buttons; the accent bar
    // drawn after it lies on top as the wheel.
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), body.top() + h * 0.35));
    p.setBrush(Accent());
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(body.center().x() - 2.5, body.top() + h * 0.12, 5, h * 0.12), 2.5, 2.5);
  }
  // Cards share one size and are centred as a group. In a widget of 700 x 202 three cards are 200
  // high and min(220, 170) = 170 wide; with two gaps they take 550, so the first starts at 75 and
  // the second at 265.
  QRectF CardRect(int i, int n) const {
    const qreal gap = 20;
    const qreal height = painted_->height() - 2;
    qreal width = std::min<qreal>(220, height * 0.85);
    // Narrows the cards when the row would not fit, but not below 120. max(1, n) avoids a division
    // by zero for an empty list.
    width = std::max<qreal>(120, std::min(width, (painted_->width() - gap * (n - 1)) / std::max(1, n)));
    const qreal total = n * width + (n - 1) * gap;
    // Held at 0 when the row is wider than the widget, so the first card stays in view.
    const qreal left = std::max<qreal>(0, (painted_->width() - total) / 2);
    return QRectF(left + i * (width + gap), 1, width, height);
  }
  void Choose(int i) {
    int type;
    {
      std::lock_guard lock(Mutex());
      // Checked again under the lock, because another thread may have cleared the list since the
      // caller worked out the index.
      if (i >= static_cast<int>(list_->items_.size())) return;
      list_->selected_ = i;
      type = list_->items_[i].device_type;
    }
    painted_->update();
    // Sent after the lock is released, since the owner's handler may call this control's getters,
    // which take the same mutex. The value is the device type, not the index, and choosing the
    // selected card again notifies again.
    Notify(kNotifyClick, type);
  }

  CDeviceList* list_;
  PaintedWidget* painted_ = nullptr;
};

// The caller holds StateMutex(), and the pointer is good only until items_ next changes, as a
// push_back may move the items. Of several items with one type the first is found.
DeviceListItem* CDeviceList::Find(int device_type) {
  for (DeviceListItem& item : items_) {
    if (item.device_type == device_type) return &item;
  }
  return nullptr;
}

int CDeviceList::AddDevice(std::u16string_view name, int device_type, std::u16string_view image) {
  int index;
  {
    std::lock_guard lock(StateMutex());
    DeviceListItem item;
    item.name = name;
    item.device_type = device_type;
    item.image = image;
    items_.push_back(std::move(item));
    index = static_cast<int>(items_.size()) - 1;
  }
  // Called outside the locked block: on the UI thread UpdateView() refreshes at once and locks
  // this same mutex, so calling it inside would deadlock. The other setters follow the same order.
  UpdateView();
  return index;
}

void CDeviceList::ClearList() {
  {
    std::lock_guard lock(StateMutex());
    items_.clear();
    // Reset together with the items, since GetSelectDevice indexes items_ with it unchecked.
    selected_ = -1;
  }
  UpdateView();
}

int CDeviceList::GetCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(items_.size());
}

bool CDeviceList::GetDevice(int index, DeviceListItem* item) const {
  std::lock_guard lock(StateMutex());
  // The bounds are tested under the lock that also covers the copy, so the item cannot vanish in
  // between. A null `item` gives false.
  if (!item || index < 0 || index >= static_cast<int>(items_.size())) return false;
  *item = items_[index];
  return true;
}

void CDeviceList::SetAllDeviceState(int state) {
  {
    std::lock_guard lock(StateMutex());
    for (DeviceListItem& item : items_) item.cable_state = item.wireless_state = state;
  }
  UpdateView();
}

bool CDeviceList::SetDeviceState(int device_type, int mode, int state) {
  {
    std::lock_guard lock(StateMutex());
    DeviceListItem* item = Find(device_type);
    // Mode 0 is the cable and 1 the wireless link. An unknown device or another mode changes
    // nothing and skips the refresh.
    if (!item || (mode != 0 && mode != 1)) return false;
    (mode == 0 ? item->cable_state : item->wireless_state) = state;
  }
  UpdateView();
  return true;
}

bool CDeviceList::SetDeviceModes(int device_type, bool cable, bool wireless) {
  {
    std::lock_guard lock(StateMutex());
    DeviceListItem* item = Find(device_type);
    if (!item) return false;
    item->has_cable = cable;
    item->has_wireless = wireless;
  }
  UpdateView();
  return true;
}

bool CDeviceList::SetDeviceVersion(int device_type, int release) {
  {
    std::lock_guard lock(StateMutex());
    DeviceListItem* item = Find(device_type);
    if (!item) return false;
    // A negative release becomes 0, because Paint takes a negative version as none and leaves the
    // text out.
    item->version = std::max(0, release);
  }
  UpdateView();
  return true;
}

bool CDeviceList::SetDeviceBattery(int device_type, int level, int state) {
  {
    std::lock_guard lock(StateMutex());
    DeviceListItem* item = Find(device_type);
    if (!item) return false;
    // Keeps the level a valid percentage, as it is both printed and used as the bar's fraction.
    item->battery_level = std::clamp(level, 0, 100);
    item->battery_state = state;
  }
  UpdateView();
  return true;
}

void CDeviceList::SetSelectDevice(int device_type) {
  {
    std::lock_guard lock(StateMutex());
    // Tries three choices in turn, each loop ending once selected_ is set: the device asked for,
    // the first one online, then the first in the list. With types 5, 7 and 9, of which only 9 is
    // online, asking for 4 selects index 2. An empty list stays at -1.
    selected_ = -1;
    for (size_t i = 0; i < items_.size() && selected_ < 0; ++i) {
      if (items_[i].device_type == device_type) selected_ = static_cast<int>(i);
    }
    for (size_t i = 0; i < items_.size() && selected_ < 0; ++i) {
      if (items_[i].Online()) selected_ = static_cast<int>(i);
    }
    if (selected_ < 0 && !items_.empty()) selected_ = 0;
  }
  UpdateView();
}

int CDeviceList::GetSelectDevice() const {
  std::lock_guard lock(StateMutex());
  // Returns 0 when nothing is selected, so a device type of 0 could not be told from no selection.
  return selected_ >= 0 ? items_[selected_].device_type : 0;
}

void CDeviceList::ClearSelect() {
  {
    std::lock_guard lock(StateMutex());
    selected_ = -1;
  }
  UpdateView();
}

int CDeviceList::GetOnlineDevCount() const {
  std::lock_guard lock(StateMutex());
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](auto& i) { return i.Online(); }));
}

void CDeviceList::SetModeImage(std::u16string_view file) {
  {
    std::lock_guard lock(StateMutex());
    mode_image_ = file;
  }
  UpdateView();
}

std::unique_ptr<ControlView> CDeviceList::CreateView() {
  return std::make_unique<DeviceListView>(this);
}

// ---- CDeviceState

namespace {
class DeviceStateView : public ControlView, public PaintHandler {
 public:
  explicit DeviceStateView(CDeviceState* control) : ControlView(control), ctl_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, false);
    return painted_;
  }
  void Paint(QPainter& p, QWidget* w) override {
    // GetState() takes the lock itself, so this must not run with Mutex() held.
    const int st = ctl_->GetState();
    const bool enabled = w->isEnabled();
    const qreal d = 8;
    const QRectF dot(2, w->height() / 2.0 - d / 2, d, d);
    p.setPen(Qt::NoPen);
    // The halo marks a state above 0 and goes under the dot, so it has to be drawn first.
    if (st > 0 && enabled) {
      QColor halo = Accent();
      halo.setAlpha(70);
      p.setBrush(halo);
      p.drawEllipse(dot.adjusted(-3, -3, 3, 3));
    }
    p.setBrush(st > 0 && enabled ? Accent() : ToQColor(Theme::kTextDisabled));
    p.drawEllipse(dot);
    p.setFont(w->font());
    p.setPen(TextFor(enabled, state().text_color, st > 0 ? Theme::kText : Theme::kTextDim));
    // The dot ends at x = 10, so the text starts at 18 and gets the rest of the width.
    const QRect text_rect(int(dot.right()) + 8, 0, w->width() - int(dot.right()) - 8, w->height());
    NoteTextRoom(w, QFontMetricsF(p.font()), ToQ(state().title), text_rect);
    p.drawText(text_rect, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(ToQ(state().title), Qt::ElideRight, text_rect.width()));
  }

  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::StaticText;
    return node;
  }

 private:
  CDeviceState* ctl_;
  PaintedWidget* painted_ = nullptr;
};
}  // namespace

void CDeviceState::SetState(int state) {
  {
    std::lock_guard lock(StateMutex());
    state_ = state;
  }
  UpdateView();
}

int CDeviceState::GetState() const {
  std::lock_guard lock(StateMutex());
  return state_;
}

std::unique_ptr<ControlView> CDeviceState::CreateView() {
  return std::make_unique<DeviceStateView>(this);
}

// ---- BatteryCtrl

class BatteryView : public ControlView, public PaintHandler {
 public:
  explicit BatteryView(BatteryCtrl* control) : ControlView(control), ctl_(control) {}
  QWidget* Build(QWidget* parent) override {
    widget_ = painted_ = new PaintedWidget(parent, this, false);
    return painted_;
  }
  void Animate() override {
    // Rises by 0.02 a tick, about 50 ticks for one sweep, then starts again from 0. It needs no
    // lock, as ticks and painting both happen on the UI thread.
    pulse_ = pulse_ >= 1.0 ? 0.0 : pulse_ + 0.02;
    if (painted_) painted_->update();
  }
  void Paint(QPainter& p, QWidget* w) override {
    int st, level;
    std::u16string bkg, value, charge;
    {
      std::lock_guard lock(Mutex());
      st = ctl_->state_;
      level = ctl_->level_;
      bkg = ctl_->background_;
      value = ctl_->value_;
      charge = ctl_->charge_;
    }
    const bool enabled = w->isEnabled();
    const qreal h = std::min<qreal>(16, w->height() - 4);
    const QRectF bat(2, (w->height() - h) / 2, h * 2.1, h);
    const QPixmap bkg_image = SkinPixmap(bkg);
    // The background image decides the style: without it the battery is drawn by hand and the
    // other two images are not used.
    if (!bkg_image.isNull()) {
      p.drawPixmap(bat, bkg_image, QRectF(bkg_image.rect()));
      const QPixmap value_image = SkinPixmap(value);
      if (!value_image.isNull() && st != kBatteryNone) {
        const qreal f = st == kBatteryCharging ? std::max(level / 100.0, pulse_) : level / 100.0;
        // Target and source are cut at the same fraction, so the image is uncovered from the left
        // instead of squeezed: at 50% its left half appears at the normal scale.
        p.drawPixmap(QRectF(bat.left(), bat.top(), bat.width() * f, bat.height()), value_image,
                     QRectF(0, 0, value_image.width() * f, value_image.height()));
      }
      if (st == kBatteryCharging) DrawSkin(p, bat, charge);
    } else {
      DrawBattery(p, bat, st, level, pulse_, enabled);
    }
    p.setFont(w->font());
    p.setPen(TextFor(enabled, state().text_color, Theme::kTextDim));
    // The number shows the real level even while the bar is sweeping.
    p.drawText(QRectF(bat.right() + 6, 0, w->width() - bat.right() - 6, w->height()),
               Qt::AlignVCenter | Qt::AlignLeft, Shown(st, level));
  }

 protected:
  void SyncClass() override {
    int st;
    {
      std::lock_guard lock(Mutex());
      st = ctl_->state_;
    }
    // Runs with the lock released, because SetAnimating goes on to the owning dialog. Stopping
    // while hidden or not charging gives up this view's share of the window timer; an unchanged
    // value does nothing.
    SetAnimating(st == kBatteryCharging && state().visible);
  }

  // A level the user reads, not sets: no range, which screen readers would offer to increase and
  // decrease. The name says what it shows ("Battery 80%").
  internal::AccessNode Describe() const override {
    internal::AccessNode node;
    node.role = QAccessible::ProgressBar;
    std::lock_guard lock(Mutex());
    // Reads the fields directly, since the public getters would lock the held mutex again.
    node.value = Shown(ctl_->state_, ctl_->level_);
    const QString name = ToQ(state().access_name);
    node.name = name.isEmpty() ? node.value : name + QLatin1Char(' ') + node.value;
    return node;
  }

 private:
  // Used by both Paint and Describe, so the screen and the screen reader give the same text.
  static QString Shown(int battery_state, int level) {
    return battery_state == kBatteryNone ? QStringLiteral("--") : QStringLiteral("%1%").arg(level);
  }
  BatteryCtrl* ctl_;
  PaintedWidget* painted_ = nullptr;
  qreal pulse_ = 0;
};

void BatteryCtrl::SetBatteryInfo(int state, int level) {
  {
    // Both values change under one lock, so a paint cannot pair the new state with the old level.
    // The refresh then reaches SyncClass, which starts or stops the animation.
    std::lock_guard lock(StateMutex());
    state_ = state;
    level_ = std::clamp(level, 0, 100);
  }
  UpdateView();
}

int BatteryCtrl::GetBatteryState() const {
  std::lock_guard lock(StateMutex());
  return state_;
}

int BatteryCtrl::GetBatteryLevel() const {
  std::lock_guard lock(StateMutex());
  return level_;
}

void BatteryCtrl::SetBatteryImages(std::u16string_view background, std::u16string_view value,
                                   std::u16string_view charge) {
  {
    std::lock_guard lock(StateMutex());
    background_ = background;
    value_ = value;
    charge_ = charge;
  }
  UpdateView();
}

std::unique_ptr<ControlView> BatteryCtrl::CreateView() {
  return std::make_unique<BatteryView>(this);
}

}  // namespace DUI
