// The little of a HID report descriptor that the transport needs: how long an output report is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace device {

// Length in bytes of the longest output report the descriptor declares, with the report-id byte a write
// carries in front (1 + the report's own bytes; numbered or not). 0 when the descriptor declares no
// output report or cannot be read (truncated items, a Pop without Push, absurd sizes). Never reads past
// the span; any input is safe.
size_t OutputReportLengthFromDescriptor(std::span<const uint8_t> descriptor);

}  // namespace device
