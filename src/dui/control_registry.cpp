/*
 * Keeps a mutex-guarded map from class name to factory function and builds controls from it. The
 * lookups first call EnsureBuiltins, which fills the map once; RegisterControlClass does not,
 * because the built-ins register through it from inside that call_once.
 */
#include "dui/control_registry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/log.h"
#include "base/text.h"
#include "dui/control.h"

namespace DUI {

void RegisterBuiltinControlClasses();  // control_classes.cpp

namespace {
std::mutex g_mutex;
// Callers hold g_mutex. std::less<> lets find() take a string_view without making a string.
std::map<std::u16string, ControlFactory, std::less<>>& Registry() {
  static std::map<std::u16string, ControlFactory, std::less<>> registry;
  return registry;
}

// Built-ins are registered on first use: a static library drops self-registering objects nobody names.
void EnsureBuiltins() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterBuiltinControlClasses(); });
}

// MControl's constructor is protected, so a plain control needs a derived type.
class GenericControl : public MControl {};
}  // namespace

bool RegisterControlClass(std::u16string_view class_name, ControlFactory factory) {
  if (class_name.empty() || !factory) return false;
  std::lock_guard lock(g_mutex);
  Registry()[std::u16string(class_name)] = factory;
  return true;
}

bool IsControlClassRegistered(std::u16string_view class_name) {
  EnsureBuiltins();
  std::lock_guard lock(g_mutex);
  return Registry().find(class_name) != Registry().end();
}

std::unique_ptr<MControl> MakeControl(std::u16string_view class_name) {
  EnsureBuiltins();
  ControlFactory factory = nullptr;
  {
    // Released before the factory runs, so a control's constructor may use the registry itself.
    std::lock_guard lock(g_mutex);
    auto it = Registry().find(class_name);
    if (it != Registry().end()) factory = it->second;
  }
  if (factory) {
    // A factory that returns null falls through to the plain control.
    if (std::unique_ptr<MControl> control = factory()) return control;
  }
  Log(kLogWarn, "DUI: unknown control class \"%s\"; using a plain control", WideToUtf8(class_name).c_str());
  return std::make_unique<GenericControl>();
}

std::vector<std::u16string> RegisteredControlClasses() {
  EnsureBuiltins();
  std::lock_guard lock(g_mutex);
  std::vector<std::u16string> names;
  for (const auto& [name, factory] : Registry()) names.push_back(name);
  return names;
}

}  // namespace DUI
