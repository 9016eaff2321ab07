#include "features/dpi_page.h"

#include "base/text.h"
#include "dui/common_controls.h"
#include "dui/dialog.h"
#include "dui/dpi_controls.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {
constexpr int kTitleLabel = kDpiLabels;
constexpr int kCountLabel = kDpiLabels + 1;
constexpr int kMaxStages = 6;
}  // namespace

void DpiPage::InitUI() {
  Label(kTitleLabel, 250, 20);
  Label(kCountLabel, 260);
  if (auto* count = MakeAs<DUI::MComboBox>(u"MComboBox", kDpiCount)) {
    for (int n = 1; n <= kMaxStages; ++n) count->AddItem(IntToWide(n), n);
    count->SetCurSel(kMaxStages - 1);  // until the page refresh selects the stored count
  }
  Make(u"MButton3", kDpiReset, 252);
  Make(u"DPIControl", kDpiControl, 0, 253);
  // The scale of a sensor without its own row, until the device's sensor is known.
  if (auto* slider = MakeAs<DUI::DPISlider>(u"DPISlider", kDpiSlider)) {
    slider->SetDPIDesc(u"50", u"26000");
    slider->SetScale(520, 0);
  }
}

void DpiPage::EndValueEdit() {
  if (auto* stages = Dialog().GetControlAs<DUI::DPIControl>(kDpiControl); stages && stages->IsEditing())
    stages->EndEdit();
}

void DpiPage::Layout(int width, int height) {
  const int margin = 30;
  const int right = width / 2 - 20;
  Place(kTitleLabel, margin, 16, right, 46);
  Place(kCountLabel, margin, 66, margin + 180, 96);
  Place(kDpiCount, margin + 190, 66, margin + 290, 96);
  Place(kDpiReset, right - 160, 66, right, 96);
  Place(kDpiControl, margin, 112, right, height - 140);
  Place(kDpiSlider, margin, height - 120, right, height - 60);
}
