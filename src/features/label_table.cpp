#include "features/label_table.h"

#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/tab_ctrl.h"

void LabelTable::Apply(const DUI::MDialog& dialog, const std::function<std::u16string(int)>& text,
                       int first_id, int last_id) const {
  for (const Row& row : rows_) {
    if (row.control_id < first_id || row.control_id > last_id) continue;
    ApplyRow(dialog, row, text(row.text_id));
  }
}

void LabelTable::ApplyAll(const DUI::MDialog& dialog, const std::function<std::u16string(int)>& text) const {
  for (const Row& row : rows_) ApplyRow(dialog, row, text(row.text_id));
}

void LabelTable::ApplyRow(const DUI::MDialog& dialog, const Row& row, const std::u16string& text) const {
  DUI::MControl* control = dialog.GetControl(row.control_id);
  if (!control) return;
  switch (row.slot) {
    case Slot::kTitle:
      control->SetTitle(text);
      break;
    case Slot::kTooltip:
      control->SetTooltip(text);
      break;
    case Slot::kAccessibleName:
      control->SetAccessibleName(text);
      break;
    case Slot::kItem:
      if (auto* combo = dynamic_cast<DUI::MComboBox*>(control)) {
        combo->SetItemText(row.item, text);
      } else if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(control)) {
        tabs->SetItemText(row.item, text);
      }
      break;
  }
}

void LabelTable::RemoveRows(int control_id) {
  std::erase_if(rows_, [control_id](const Row& row) { return row.control_id == control_id; });
}
