// Lists: "DListBox" (rows with a text, an optional description and integer data), "MacroList" (a list
// whose rows the user renames in place) and "CRecordList" (the events of a macro). Thread rules of
// control.h; programmatic changes never notify.
//
// The user:
// - clicks a row: OnMessage(id, 2, index);
// - double-clicks it or presses Enter: OnMessage(id, kNotifyActivate, index) (an editable list starts
//   renaming instead; F2 renames too, as it does in a list given SetRenameKey);
// - right-clicks: the row is selected, then OnMessage(id, kNotifyContextMenu, index or -1 below the rows);
// - ends a rename (Enter, leaving the field): the row takes the text, then OnMessage(id, kNotifyRename,
//   index). A text that is empty or only blanks keeps the old text and reports nothing; Escape cancels.
// Arrow keys move the selection with OnMessage(id, 2, index).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dui/control.h"

namespace DUI {

class DListBox : public MControl {
 public:
  static constexpr int kNotifyActivate = 3;
  static constexpr int kNotifyContextMenu = 4;
  static constexpr int kNotifyRename = 5;

  int AddItem(std::u16string_view text, std::int64_t data = 0);
  // Before `index` (clamped to the end); returns the index used. The selected row stays selected.
  int InsertItem(int index, std::u16string_view text, std::int64_t data = 0);
  bool DeleteItem(int index);
  void ResetContent();
  int GetCount() const;
  bool SetItemText(int index, std::u16string_view text);
  std::u16string GetItemText(int index) const;
  // A second, dimmer text at the right of the row (the function of a button, ...).
  bool SetItemDesc(int index, std::u16string_view desc);
  std::u16string GetItemDesc(int index) const;
  bool SetItemData(int index, std::int64_t data);
  // -1 when out of range.
  std::int64_t GetItemData(int index) const;
  int FindData(std::int64_t data) const;
  // -1 clears; false (no change) for another index out of range. The row is scrolled into view.
  bool SetCurSel(int index);
  int GetCurSel() const;
  // Selected row's data, -1 when none.
  std::int64_t GetCurData() const;
  // Moves a row (selection follows it); false when either index is out of range.
  bool MoveItem(int from, int to);
  // Whether the user may rename rows in place.
  void SetEditable(bool editable);
  bool IsEditable() const;
  // Whether F2 renames the selected row of a list that is not editable, whose Enter and double-click
  // still activate rows (an editable list renames on F2 anyway).
  void SetRenameKey(bool enabled);
  // The longest text a rename takes, in UTF-16 units; 0, the default, takes any length.
  void SetEditLimit(int limit);
  // Starts renaming a row as F2 does (UI thread or queued); false for an index out of range.
  bool EditItem(int index);
  bool IsEditing() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

  struct Item {
    std::u16string text;
    std::u16string desc;
    std::int64_t data = 0;
    int type = 0;  // CRecordList: event type; draws its mark
    int value = 0;
    int tag = 0;
  };
  // For derived lists: the rows under StateMutex().
  std::vector<Item> items_;
  int cur_sel_ = -1;
  bool editable_ = false;
  bool numbered_ = false;                   // CRecordList: rows show their position
  std::vector<std::u16string> kind_names_;  // CRecordList: by event type
  int value_left_ = 0;

 private:
  friend class ListView;
  int edit_request_ = -1;
  bool editing_ = false;
  bool rename_key_ = false;
  int edit_limit_ = 0;
};

// "MacroList": the macros; renamed in place (editable from the start).
class MacroList : public DListBox {
 public:
  MacroList() { editable_ = true; }
};

// One event of CRecordList, as the macro page stores it.
struct RecordEvent {
  std::u16string text;
  int type = 0;  // 1 delay, 2 key press, 3 key release, 4 button press, 5 button release, 6/7 wheel
  int value = 0;
  int delay_time = 0;
};

// "CRecordList": the events of the selected macro, numbered, with a mark for each kind. Given the names
// of the kinds, a row reads as a table: its number, the kind of event ("Key press") and its value ("A",
// "10 ms": the event's text without its arrow), the value from `value_left` (pixels from the list's
// left edge, where the page's heading stands).
class CRecordList : public DListBox {
 public:
  CRecordList() { numbered_ = true; }
  // names[type] for the types of RecordEvent; an empty list shows each event's text alone.
  void SetKindNames(std::vector<std::u16string> names, int value_left);
  int AddEvent(const RecordEvent& event);
  // Before `index` (clamped to the end); returns the index used.
  int InsertEvent(int index, const RecordEvent& event);
  bool SetEvent(int index, const RecordEvent& event);
  bool GetEvent(int index, RecordEvent* event) const;
  std::vector<RecordEvent> GetEvents() const;
};

}  // namespace DUI
