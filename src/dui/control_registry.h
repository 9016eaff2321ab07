// Creation of controls by class name ("MText", "MComboBox", ...). Each control module registers its
// classes once (see control_classes.cpp); MDialog::CreateControl asks the registry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DUI {

class MControl;

using ControlFactory = std::unique_ptr<MControl> (*)();

// Registers (or replaces) a class. Any thread. False for an empty name or a null factory.
bool RegisterControlClass(std::u16string_view class_name, ControlFactory factory);
// True when the name is registered (the built-in classes always are).
bool IsControlClassRegistered(std::u16string_view class_name);
// A new control of that class; an unknown name gives a plain generic control (logged), never null.
std::unique_ptr<MControl> MakeControl(std::u16string_view class_name);
// All registered names, sorted.
std::vector<std::u16string> RegisteredControlClasses();

}  // namespace DUI
