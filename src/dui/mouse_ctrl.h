// The button page's mouse picture: "MouseCtrl" (the picture with a callout per button) and "MouseKeyCtrl"
// (one callout on its own). A callout is a label box with a line that leaves one side of the box, ends
// in a dot where the button sits, and is drawn dashed when asked. Thread rules of control.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dui/control.h"

namespace DUI {

// Side of the label box the callout line leaves from.
enum CalloutDirection { kCalloutLeft = 0, kCalloutRight = 1, kCalloutUp = 2, kCalloutDown = 3 };

struct MouseKey {
  int key_id = 0;
  std::u16string text;
  Rect rect;  // the label box, relative to the control
  int direction = kCalloutLeft;
  int length = 40;  // of the line, pixels
  bool dashed = false;
};

// "MouseCtrl": SetImage is the mouse picture, centred and scaled to fit (an outline is drawn without it).
// The user clicking a label: it becomes the selected key and OnMessage(id, 2, key id).
class MouseCtrl : public MControl {
 public:
  // A second key with the same id replaces the first. Returns false for an empty rectangle.
  bool AddKey(const MouseKey& key);
  bool RemoveKey(int key_id);
  void ClearKeys();
  int GetKeyCount() const;
  bool GetKey(int key_id, MouseKey* key) const;
  bool SetKeyText(int key_id, std::u16string_view text);
  // An id not present selects nothing (false).
  bool SetSelectKey(int key_id);
  // -1 when none.
  int GetSelectKey() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class MouseView;
  std::vector<MouseKey> keys_;
  int selected_ = -1;
};

// "MouseKeyCtrl": one callout filling the control: the label box is the rectangle minus the line's
// length on the side of the direction. Its text is the title. Click: OnMessage(id, 2, 0).
class MouseKeyCtrl : public MControl {
 public:
  void SetDirection(int direction, int length = 40);
  int GetDirection() const;
  void SetDashed(bool dashed);
  bool IsDashed() const;
  void SetSelected(bool selected);
  bool IsSelected() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class MouseKeyView;
  int direction_ = kCalloutLeft;
  int length_ = 40;
  bool dashed_ = false;
  bool selected_ = false;
};

}  // namespace DUI
