// The list of built-in control classes. A new control module adds its registration function here.
#include <memory>

#include "dui/common_controls.h"
#include "dui/control_registry.h"
#include "dui/device_controls.h"
#include "dui/dpi_controls.h"
#include "dui/light_controls.h"
#include "dui/list_controls.h"
#include "dui/mouse_ctrl.h"
#include "dui/tab_ctrl.h"
#include "dui/variant_controls.h"

namespace DUI {
namespace {
// Instantiated per class, so its address is a plain function pointer that fits ControlFactory. T
// needs a default constructor and must derive from MControl, because the unique_ptr<T> is
// converted to unique_ptr<MControl> on return.
template <class T>
std::unique_ptr<MControl> Make() {
  return std::make_unique<T>();
}

// The string is the exact key MakeControl looks up, so a changed spelling here turns the old name
// into a plain control. The results are ignored: no name is empty and no factory is null.
void RegisterCommonControls() {
  RegisterControlClass(u"MText", &Make<MText>);
  RegisterControlClass(u"MPicture", &Make<MPicture>);
  RegisterControlClass(u"CArea", &Make<CArea>);
  RegisterControlClass(u"CRoundArea", &Make<CRoundArea>);
  RegisterControlClass(u"MButton", &Make<MButton>);
  RegisterControlClass(u"MButton2", &Make<MButton2>);
  RegisterControlClass(u"MButton3", &Make<MButton3>);
  RegisterControlClass(u"CTextButton", &Make<CTextButton>);
  RegisterControlClass(u"CImageButton", &Make<CImageButton>);
  RegisterControlClass(u"CIconButton", &Make<CIconButton>);
  RegisterControlClass(u"CHelpButton", &Make<CHelpButton>);
  RegisterControlClass(u"CCheckButton", &Make<CCheckButton>);
  RegisterControlClass(u"CRadioButton", &Make<CRadioButton>);
  RegisterControlClass(u"MComboBox", &Make<MComboBox>);
  RegisterControlClass(u"MComboBox2", &Make<MComboBox2>);
  RegisterControlClass(u"MEdit", &Make<MEdit>);
  RegisterControlClass(u"NumberEdit", &Make<NumberEdit>);
  RegisterControlClass(u"KeyEdit", &Make<KeyEdit>);
  RegisterControlClass(u"MProgress", &Make<MProgress>);
  RegisterControlClass(u"MProgress2", &Make<MProgress2>);
}

// The order of the lines does not matter, since the registry is a map; a repeated name would
// replace the earlier factory.
void RegisterShellControls() {
  RegisterControlClass(u"MTabCtrl", &Make<MTabCtrl>);
  RegisterControlClass(u"MTabLayout", &Make<MTabLayout>);
  RegisterControlClass(u"CDeviceList", &Make<CDeviceList>);
  RegisterControlClass(u"CDeviceState", &Make<CDeviceState>);
  RegisterControlClass(u"BatteryCtrl", &Make<BatteryCtrl>);
  RegisterControlClass(u"DPIControl", &Make<DPIControl>);
  RegisterControlClass(u"DPISlider", &Make<DPISlider>);
  RegisterControlClass(u"ReporteCtrl", &Make<ReporteCtrl>);
  RegisterControlClass(u"DListBox", &Make<DListBox>);
  RegisterControlClass(u"MacroList", &Make<MacroList>);
  RegisterControlClass(u"CRecordList", &Make<CRecordList>);
  RegisterControlClass(u"MouseCtrl", &Make<MouseCtrl>);
  RegisterControlClass(u"MouseKeyCtrl", &Make<MouseKeyCtrl>);
  RegisterControlClass(u"LightSlider", &Make<LightSlider>);
  RegisterControlClass(u"CColorButton", &Make<CColorButton>);
  RegisterControlClass(u"MPalette", &Make<MPalette>);
}
}  // namespace

// Runs inside the std::call_once of EnsureBuiltins in control_registry.cpp, which declares it by
// hand, so it has to stay outside the unnamed namespace. Nothing called from here may look up a
// class: the lookup would enter the same call_once and deadlock.
void RegisterBuiltinControlClasses() {
  RegisterCommonControls();
  RegisterShellControls();
}

}  // namespace DUI
