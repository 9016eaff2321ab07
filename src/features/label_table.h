// The table of (control id, text id) pairs that ApplyLanguage walks to re-label a window. The window and
// each page add a row for every text they set from the language file while building their controls, so
// a change of language reaches every control without a second list to keep in step.
//
// Threads: filled and applied on the UI thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace DUI {
class MDialog;
}

class LabelTable {
 public:
  // Where the text goes: the control's title, its tooltip, the name screen readers say, or item `item`
  // of a combo box or tab bar.
  enum class Slot { kTitle, kTooltip, kAccessibleName, kItem };

  struct Row {
    int control_id = 0;
    int text_id = 0;
    Slot slot = Slot::kTitle;
    int item = 0;
  };

  void AddTitle(int control_id, int text_id) { rows_.push_back({control_id, text_id, Slot::kTitle, 0}); }
  void AddTooltip(int control_id, int text_id) { rows_.push_back({control_id, text_id, Slot::kTooltip, 0}); }
  void AddAccessibleName(int control_id, int text_id) {
    rows_.push_back({control_id, text_id, Slot::kAccessibleName, 0});
  }
  void AddItem(int control_id, int item, int text_id) {
    rows_.push_back({control_id, text_id, Slot::kItem, item});
  }

  // Forgets every row of this control (its items are being rebuilt).
  void RemoveRows(int control_id);

  // Puts the text of every row whose control id lies in [first_id, last_id] into its control; rows of
  // controls the dialog lacks, or items out of range, are skipped. `text` looks up a text id.
  void Apply(const DUI::MDialog& dialog, const std::function<std::u16string(int)>& text, int first_id,
             int last_id) const;
  // Every row, in the order added.
  void ApplyAll(const DUI::MDialog& dialog, const std::function<std::u16string(int)>& text) const;

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  void ApplyRow(const DUI::MDialog& dialog, const Row& row, const std::u16string& text) const;
  std::vector<Row> rows_;
};
