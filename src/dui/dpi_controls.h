// The DPI page's controls: "DPIControl" (the stages), "DPISlider" and "ReporteCtrl" (report rate).
// Thread rules of control.h; programmatic changes never notify.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dui/control.h"
#include "dui/slider_control.h"

namespace DUI {

// "DPIControl": a row of stages, each with its colour and DPI value; one is selected. Colours are integers
// as the settings store keeps them (red in the low byte, green in the middle, blue in the third).
// The user:
// - clicks a stage: OnMessage(id, 2, stage index);
// - moves the selection with the arrow keys: OnMessage(id, kNotifySelectKey, stage index);
// - clicks a stage's colour dot: OnMessage(id, kNotifyColor, stage index);
// - double-clicks a value (or presses Enter on the selected stage), types digits and commits (Enter or
//   leaving the field): OnMessage(id, kNotifyValue, typed number, 0 for no digits), GetEditItem() naming
//   the stage. Escape cancels without a notification. The stored value is not changed by the typing: the
//   owner normalises and calls SetItemValue.
class DPIControl : public MControl {
 public:
  static constexpr int kNotifySelectKey = 3;
  static constexpr int kNotifyColor = 4;
  static constexpr int kNotifyValue = 5;

  // Appends a stage; returns its index.
  int AddItem(int value, int rgb);
  void ClearList();
  int GetCount() const;
  // False for an index out of range.
  bool SetItemValue(int index, int value);
  bool SetItemColor(int index, int rgb);
  // -1 for an index out of range.
  int GetItemValue(int index) const;
  int GetItemColor(int index) const;
  // -1 clears; false (no change) for another index out of range.
  bool SetCurSel(int index);
  int GetCurSel() const;
  // The stage of the running or last committed edit, -1 when none.
  int GetEditItem() const;
  bool IsEditing() const;
  // Ends a running edit as leaving the field does (commit). UI thread or queued.
  void EndEdit();
  // The name screen readers give the value field of an edit: `pattern` with "%d" replaced by the
  // stage's number (from 1). Empty: the field has no name of its own.
  void SetEditName(std::u16string_view pattern);

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class DpiStagesView;
  struct Stage {
    int value = 0;
    int rgb = 0;
  };
  std::vector<Stage> stages_;
  int cur_sel_ = -1;
  int edit_item_ = -1;
  bool editing_ = false;
  bool end_edit_ = false;
  std::u16string edit_name_;
};

// "DPISlider": a scale whose positions run from its start offset to its number of points; the labels
// under the ends name the DPI range. The slider's own value (SetProgress, GetProgress, the
// notifications) counts from the start offset: 0 to points - start_offset, so the owner's position is
// the value plus the offset.
class DPISlider : public SliderControl {
 public:
  void SetDPIDesc(std::u16string_view min_label, std::u16string_view max_label);
  // points >= start_offset >= 0: the last position and the first.
  void SetScale(int points, int start_offset);
  int GetPoints() const;
  int GetStartOffset() const;
  void SetProgress(int position) { SetValue(position); }
  int GetProgress() const { return GetValue(); }

 private:
  int points_ = 100;
  int start_offset_ = 0;
};

// "ReporteCtrl": a row of choices (report rates), each carrying a key value. The user choosing one:
// OnMessage(id, 2, index of the entry).
class ReporteCtrl : public MControl {
 public:
  int AddItem(std::u16string_view text, std::int64_t key);
  void ResetContent();
  int GetCount() const;
  std::u16string GetItemText(int index) const;
  // -1 when out of range.
  std::int64_t GetItemKey(int index) const;
  // -1 clears; false (no change) for another index out of range.
  bool SetCurSel(int index);
  int GetCurSel() const;
  // Selects the entry with this key; none has it: nothing is selected and false.
  bool SelectKey(std::int64_t key);
  // Key of the selected entry, -1 when none.
  std::int64_t GetCurKey() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class ReportView;
  struct Entry {
    std::u16string text;
    std::int64_t key = 0;
  };
  std::vector<Entry> entries_;
  int cur_sel_ = -1;
};

}  // namespace DUI
