// The whole public interface of the widget library.
#pragma once

#include "dui/common_controls.h"
#include "dui/control.h"
#include "dui/control_registry.h"
#include "dui/dialog.h"
#include "dui/dui_types.h"
#include "dui/manager.h"
#include "dui/menu_wnd.h"
#include "dui/tray_icon.h"
#include "dui/window.h"
#include "dui/window_messages.h"
