// "MTabCtrl" (a bar of tabs, each showing one page) and "MTabLayout" (a page). Thread rules of control.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dui/common_controls.h"

namespace DUI {

// "MTabLayout": one page of a tab bar; a container like CArea, shown and hidden by its MTabCtrl.
class MTabLayout : public CArea {};

// "MTabCtrl": items laid out down the bar when it is taller than wide, else across. Selecting an item
// shows its page and hides the pages of the other items. The user choosing an item (click, arrow keys):
// OnMessage(id, 2, index of the item). Programmatic selection does not notify.
class MTabCtrl : public MControl {
 public:
  // Appends an item; `icon` is a skin file (may be empty), `page` may be null. Returns its index.
  int InsertItem(int item_id, std::u16string_view text, std::u16string_view icon, MControl* page);
  // Selects by index and shows its page; false (nothing changes) for an index out of range. -1 selects
  // nothing and leaves the pages as they are.
  bool SetSelectItem(int index);
  int GetSelectItem() const;
  // Item id at `index`, or -1 when out of range.
  int GetItemID(int index) const;
  // Index of the item with this id, or -1.
  int FindItem(int item_id) const;
  int GetItemCount() const;
  bool SetItemText(int index, std::u16string_view text);
  std::u16string GetItemText(int index) const;
  void DeleteAllItems();

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class TabView;
  struct Item {
    int id = 0;
    std::u16string text;
    std::u16string icon;
    MControl* page = nullptr;
  };
  std::vector<Item> items_;
  int cur_sel_ = -1;
};

}  // namespace DUI
