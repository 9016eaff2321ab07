#include "features/feature_page.h"

#include "catalogue/language.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"

void FeaturePage::Build(DUI::MDialog& dialog, DUI::MControl* container, LabelTable& labels) {
  dialog_ = &dialog;
  container_ = container;
  labels_ = &labels;
  InitUI();
}

DUI::LResult FeaturePage::OnMessage(int, int, std::int64_t) {
  return 1;
}

DUI::MControl* FeaturePage::Control(int id) const {
  return dialog_ ? dialog_->GetControl(id) : nullptr;
}

DUI::MControl* FeaturePage::Make(std::u16string_view class_name, int id, int title_text, int tooltip_text) {
  DUI::MControl* control =
      dialog_->CreateControl(class_name, id, {}, {}, build_parent_ ? build_parent_ : container_);
  if (title_text > 0) {
    control->SetTitle(GetLanText(title_text));
    labels_->AddTitle(id, title_text);
  }
  if (tooltip_text > 0) {
    control->SetTooltip(GetLanText(tooltip_text));
    labels_->AddTooltip(id, tooltip_text);
  }
  return control;
}

DUI::MControl* FeaturePage::Label(int id, int text_id, int font_width) {
  DUI::MControl* label = Make(u"MText", id, text_id);
  label->SetAlignment(DUI::DT_LEFT | DUI::DT_VCENTER | DUI::DT_SINGLELINE);
  if (font_width > 0) label->SetFontWidth(font_width);
  return label;
}

int FeaturePage::AddTextItem(DUI::MComboBox* combo, int text_id, std::int64_t data) {
  if (!combo) return -1;
  int index = combo->AddItem(GetLanText(text_id), data);
  labels_->AddItem(combo->GetID(), index, text_id);
  return index;
}

void FeaturePage::Place(int id, int left, int top, int right, int bottom) const {
  if (DUI::MControl* control = Control(id)) control->SetRect({left, top, right, bottom});
}
