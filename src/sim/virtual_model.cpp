/*
 * Turns a model description into a mouse's starting state, one set of stage codes serving both
 * axes of the current and the factory settings.
 */
#include "sim/virtual_model.h"

namespace sim {

MouseState MouseStateOf(const VirtualModel& model) {
  MouseState state;
  state.device_id = model.device_id;
  state.sensor_id = model.sensor_id;
  state.report_rate_capability = model.report_rate_capability;
  state.has_lights = model.has_lights;
  for (MouseSettings* settings : {&state.settings, &state.factory}) {
    settings->dpi_x = model.dpi_codes;
    settings->dpi_y = model.dpi_codes;
  }
  return state;
}

}  // namespace sim
