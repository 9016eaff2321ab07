#include "features/home_page.h"

#include "dui/device_controls.h"
#include "features/page_ids.h"

using namespace page_ids;

namespace {
constexpr int kListInset = 200;  // from the left, the right and the top of the page
constexpr int kListBottomInset = 100;
constexpr int kArrowSize = 48;
}  // namespace

void HomePage::InitUI() {
  Label(kDeviceListCaption, 15, 20);
  auto* list = MakeAs<DUI::CDeviceList>(u"CDeviceList", kDeviceList);
  if (list) {
    list->SetImage(u"area_device.png");
    list->SetModeImage(u"device_mode.png");
  }
  Make(u"CImageButton", kPreviousDevice, 0, 85)->SetImage(u"img_btn_pre.png");
  Make(u"CImageButton", kNextDevice, 0, 86)->SetImage(u"img_btn_next.png");
}

void HomePage::Layout(int width, int height) {
  int right = width - kListInset;
  int bottom = height - kListBottomInset;
  Place(kDeviceListCaption, kListInset, kListInset - 50, right, kListInset - 10);
  Place(kDeviceList, kListInset, kListInset, right, bottom);
  int arrow_top = (kListInset + bottom - kArrowSize) / 2;
  Place(kPreviousDevice, kListInset - 20 - kArrowSize, arrow_top, kListInset - 20, arrow_top + kArrowSize);
  Place(kNextDevice, right + 20, arrow_top, right + 20 + kArrowSize, arrow_top + kArrowSize);
}
