// The list of built-in control classes. A new control module adds its registration function here.
#include <memory>

#include "dui/common_controls.h"
#include "dui/control_registry.h"

namespace DUI {
namespace {
template <class T>
std::unique_ptr<MControl> Make() {
  return std::make_unique<T>();
}

void RegisterCommonControls() {
  RegisterControlClass(u"MText", &Make<MText>);
  RegisterControlClass(u"MPicture", &Make<MPicture>);
  RegisterControlClass(u"CArea", &Make<CArea>);
  RegisterControlClass(u"CRoundArea", &Make<CArea>);
  RegisterControlClass(u"MButton", &Make<MButton>);
  RegisterControlClass(u"MButton2", &Make<MButton>);
  RegisterControlClass(u"MButton3", &Make<MButton>);
  RegisterControlClass(u"CTextButton", &Make<MButton>);
  RegisterControlClass(u"CImageButton", &Make<CImageButton>);
  RegisterControlClass(u"CIconButton", &Make<CImageButton>);
  RegisterControlClass(u"CHelpButton", &Make<CImageButton>);
  RegisterControlClass(u"CCheckButton", &Make<CCheckButton>);
  RegisterControlClass(u"CRadioButton", &Make<CRadioButton>);
  RegisterControlClass(u"MComboBox", &Make<MComboBox>);
  RegisterControlClass(u"MComboBox2", &Make<MComboBox>);
  RegisterControlClass(u"MEdit", &Make<MEdit>);
  RegisterControlClass(u"NumberEdit", &Make<NumberEdit>);
  RegisterControlClass(u"MProgress", &Make<MProgress>);
  RegisterControlClass(u"MProgress2", &Make<MProgress>);
}
}  // namespace

void RegisterBuiltinControlClasses() {
  RegisterCommonControls();
}

}  // namespace DUI
