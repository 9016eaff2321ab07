// What a mouse's decoded settings may hold before they reach the store. A mouse that answers with
// garbage (all 0xFF, a shifted answer) must not put values in the store that the pages cannot show and
// that the next profile write would send back to it.
//
// Pure apart from the log; any thread.
#pragma once

#include <vector>

#include "protocol/command_set_replies.h"
#include "protocol/setting_value.h"

// The decoded settings whose values are in range, in their order. Each one left out is logged with its
// key and value, so that the stored value stays. dpi_index is kept only with a dpi_count in range
// from the same answer, and only below it. Keys without a known range pass as they are.
std::vector<SettingValue> KeepSettingsInRange(const std::vector<SettingValue>& decoded);

// A lighting answer the store can take: a mode that has a record (0 to 5) and a brightness of 0 to 4.
// Logged when not.
bool LightEffectInRange(const LightEffectReply& light);
