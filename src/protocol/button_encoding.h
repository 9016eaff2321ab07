// The mouse's button table: the three-byte entry of each assignable function and the 21-slot table that
// SetButtons sends slots 0 to 8 of. Pure functions over plain values (the caller reads the assignments
// and macros from the store); any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One stored button assignment (profile and layer already chosen by the caller).
struct ButtonAssignment {
  int key_code = 0;    // the button's slot, 0 for the left button; only 0..20 have a slot
  int macro_type = 0;  // 1 mouse, 2 keyboard, 3 multimedia, 4 macro, 5 DPI, 6 special, 7 repeated click,
                       // 8 system function, 9 disabled
  int macro_value = 0;
  int macro_value2 = 0;
};

// What a macro assignment (type 4) needs to know of the macro it names.
struct MacroPlayInfo {
  int macro_id = 0;
  int play_type = 0;  // 0 play play_times times, 1 and 2 the repeat modes
  int play_times = 1;
};

inline constexpr int kButtonSlotCount = 21;
inline constexpr int kButtonSlotsSent = 9;
using ButtonEntry = std::array<uint8_t, 3>;
using ButtonTable = std::array<ButtonEntry, kButtonSlotCount>;

// Writes the entry of `assignment` over `entry`, which holds the slot's previous content: some rules keep
// bytes as they were (type 6 keeps its third byte, and an unknown type-6 value its second too; a type-4
// assignment whose macro is null keeps the whole slot). `macro` is the macro named by a type-4
// assignment, or null when it was not found; ignored for other types. An unknown macro_type leaves the
// entry unchanged. Values outside the function tables write the type's class byte and zeros.
void EncodeButtonEntry(const ButtonAssignment& assignment, const MacroPlayInfo* macro, ButtonEntry& entry);

// Slots 0..5 hold the mouse's own defaults (three buttons, back, forward, DPI cycle); the rest are zero.
ButtonTable DefaultButtonTable();

// The default table with every assignment applied in list order at its slot. Assignments whose key_code
// is outside 0..20 are skipped; a type-4 assignment finds its macro in `macros` by macro_id (first match).
ButtonTable BuildButtonTable(std::span<const ButtonAssignment> assignments,
                             std::span<const MacroPlayInfo> macros);
