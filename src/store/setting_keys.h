// The keys of the settings table (t_configdata), each named once: the store's defaults, the device
// layer's reads and writes and the pages use these names. The texts are stored in every settings
// database, so an existing key never changes.
#pragma once

#include <cstddef>
#include <iterator>

namespace setting_key {

inline constexpr char kVersion[] = "version";
inline constexpr char kLightMode[] = "lightmode";
inline constexpr char kSleepLight[] = "sleep_light";
inline constexpr char kMoveWakeUp[] = "move_wakeup";
inline constexpr char kMoveCloseLight[] = "move_closelight";
inline constexpr char kReportRate[] = "report_rate";
inline constexpr char kReportRateWireless[] = "report_rate_wireless";
inline constexpr char kReportCount[] = "report_count";
inline constexpr char kReportFlag[] = "report_flag";
inline constexpr char kButtonResponseTime[] = "button_respondtime";
inline constexpr char kSensorFlag[] = "sensor_flag";
inline constexpr char kLiftOffHeight[] = "liftoff_height";
inline constexpr char kScrollFlag[] = "scroll_flag";
inline constexpr char kEsportsFlag[] = "e-sports_flag";
inline constexpr char kLeftButtonLock[] = "leftbtn_lock";
inline constexpr char kDpiFlag[] = "dpi_flag";
inline constexpr char kDpiIndex[] = "dpi_index";
inline constexpr char kDpiCount[] = "dpi_count";
inline constexpr char kMouseSpeed[] = "mouse_speed";
inline constexpr char kMouseSensitivity[] = "mouse_sensitivity";
inline constexpr char kWheelScrollFlag[] = "wheel_scrollflag";
inline constexpr char kWheelScrollLines[] = "wheel_scrolllines";
inline constexpr char kDoubleClickTime[] = "doubleclick_time";

// The DPI stages: stage k's value and indicator colour.
inline constexpr const char* kDpiStageValues[] = {"dpi_group0_value", "dpi_group1_value", "dpi_group2_value",
                                                  "dpi_group3_value", "dpi_group4_value", "dpi_group5_value",
                                                  "dpi_group6_value", "dpi_group7_value"};
inline constexpr const char* kDpiStageColours[] = {"dpi_group0_rgb", "dpi_group1_rgb", "dpi_group2_rgb",
                                                   "dpi_group3_rgb", "dpi_group4_rgb", "dpi_group5_rgb",
                                                   "dpi_group6_rgb", "dpi_group7_rgb", "dpi_group8_rgb"};

// The key of stage k's value or colour; "" (a key no row has) for a stage without one.
constexpr const char* DpiStageValue(std::size_t k) {
  return k < std::size(kDpiStageValues) ? kDpiStageValues[k] : "";
}
constexpr const char* DpiStageColour(std::size_t k) {
  return k < std::size(kDpiStageColours) ? kDpiStageColours[k] : "";
}

}  // namespace setting_key
