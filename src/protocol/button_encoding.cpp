/*
 * Turns stored button assignments into the three-byte entries of the mouse's button table.
 * BuildButtonTable starts from the defaults, looks up the macro where one is named, and passes
 * each slot by reference to EncodeButtonEntry, which picks an encoder by macro_type. Because slots
 * are edited in place, bytes an encoder leaves alone still hold the default or what an earlier
 * assignment to that slot wrote.
 */
#include "protocol/button_encoding.h"

#include "protocol/key_codes.h"

namespace {
// One row of the lookup in EncodeTableFunction; type and value together are the key, and the first
// match wins.
struct FunctionRow {
  int type;
  int value;
  ButtonEntry entry;
};

// Every fixed entry of the function tables (types 1, 3, 5, 8). Type 8 values 7 to 11 are keyboard chords
// and so carry the keyboard class 0x70 instead of the type's class 0x80.
constexpr FunctionRow kFunctions[] = {
    {1, 1, {0x10, 0x01, 0x00}},  {1, 2, {0x10, 0x04, 0x00}},  {1, 3, {0x10, 0x02, 0x00}},
    {1, 4, {0x30, 0x32, 0x03}},  {1, 5, {0x10, 0x10, 0x00}},  {1, 6, {0x10, 0x08, 0x00}},
    {1, 7, {0x20, 0x01, 0x00}},  {1, 8, {0x20, 0xFF, 0x00}},  {1, 9, {0x10, 0x00, 0xF5}},
    {1, 10, {0x10, 0x00, 0xF6}}, {3, 1, {0x80, 0x83, 0x01}},  {3, 2, {0x80, 0xCD, 0x00}},
    {3, 3, {0x80, 0xB7, 0x00}},  {3, 4, {0x80, 0xB6, 0x00}},  {3, 5, {0x80, 0xB5, 0x00}},
    {3, 6, {0x80, 0xE9, 0x00}},  {3, 7, {0x80, 0xEA, 0x00}},  {3, 8, {0x80, 0xE2, 0x00}},
    {5, 1, {0x40, 0x02, 0x00}},  {5, 2, {0x40, 0x03, 0x00}},  {5, 3, {0x40, 0x01, 0x00}},
    {8, 1, {0x80, 0x6F, 0x00}},  {8, 2, {0x80, 0x70, 0x00}},  {8, 3, {0x80, 0x92, 0x01}},
    {8, 4, {0x80, 0x94, 0x01}},  {8, 5, {0x80, 0x23, 0x02}},  {8, 6, {0x80, 0x8A, 0x01}},
    {8, 7, {0x70, 0x08, 0x07}},  {8, 8, {0x70, 0x08, 0x2B}},  {8, 9, {0x70, 0x01, 0x06}},
    {8, 10, {0x70, 0x01, 0x19}}, {8, 11, {0x70, 0x01, 0x1B}},
};

// The first byte for a value that has no row; types outside the function tables give 0.
uint8_t ClassOfType(int type) {
  switch (type) {
    case 1:
      return 0x10;
    case 3:
    case 8:
      return 0x80;
    case 5:
      return 0x40;
    default:
      return 0;
  }
}

// Keeps the low eight bits: 0x123 becomes 0x23 and -1 becomes 0xFF.
uint8_t Low(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}

void EncodeTableFunction(const ButtonAssignment& a, ButtonEntry& entry) {
  for (const FunctionRow& row : kFunctions) {
    if (row.type == a.macro_type && row.value == a.macro_value) {
      entry = row.entry;
      return;
    }
  }
  // No row matched: type 3 with value 9, for example, gives 0x80, 0x00, 0x00 and so replaces the
  // slot's earlier content.
  entry = {ClassOfType(a.macro_type), 0x00, 0x00};
}

void EncodeKeyboard(const ButtonAssignment& a, ButtonEntry& entry) {
  const unsigned usage = static_cast<unsigned>(a.macro_value);
  if (IsModifierUsage(usage)) {
    // A modifier key on its own travels as a modifier bit; the key byte then has nothing to carry.
    if (a.macro_value2 == 0) {
      entry = {0x70, Low(static_cast<int>(ModifierBit(usage))), 0x00};
    } else {
      entry = {0x70, Low(a.macro_value2), Low(static_cast<int>(ModifierBit(usage)))};
    }
    return;
  }
  // An ordinary key: modifier bits in the second byte, key usage in the third, the same layout as
  // the chord rows of kFunctions.
  entry = {0x70, Low(a.macro_value2), Low(a.macro_value)};
}

void EncodeMacroButton(const ButtonAssignment& a, const MacroPlayInfo* macro, ButtonEntry& entry) {
  if (macro == nullptr) return;  // the slot keeps what it had
  // The second byte joins the slot number with the play mode. Slot 3 gives 0x13 for play types 1
  // and 3, 0x43 for type 2, and 0x23 with a third byte of 5 for a macro played 5 times.
  int second = a.key_code & 0xFF;
  int third = 0;
  if (macro->play_type == 1 || macro->play_type == 3) {
    second += 0x10;
  } else if (macro->play_type == 2) {
    second += 0x40;
  } else if (macro->play_times >= 1) {
    second += 0x20;
    third = macro->play_times;
  }
  entry = {0x90, Low(second), Low(third)};
}

// Writes byte by byte instead of assigning a whole entry, because the bytes it does not set must
// survive.
void EncodeSpecial(const ButtonAssignment& a, ButtonEntry& entry) {
  entry[0] = 0x60;
  if (a.macro_value == 1) entry[1] = 0x04;
  if (a.macro_value == 2) entry[1] = 0x01;
}
}  // namespace

void EncodeButtonEntry(const ButtonAssignment& assignment, const MacroPlayInfo* macro, ButtonEntry& entry) {
  switch (assignment.macro_type) {
    case 1:
    case 3:
    case 5:
    case 8:
      EncodeTableFunction(assignment, entry);
      return;
    case 2:
      EncodeKeyboard(assignment, entry);
      return;
    case 4:
      EncodeMacroButton(assignment, macro, entry);
      return;
    case 6:
      EncodeSpecial(assignment, entry);
      return;
    case 7:
      entry = {0x30, Low(assignment.macro_value), Low(assignment.macro_value2)};
      return;
    case 9:
      entry = {0x60, 0x00, 0x00};
      return;
    default:
      return;  // a type this table does not know: leave the mouse's slot as it is
  }
}

ButtonTable DefaultButtonTable() {
  ButtonTable table{};
  table[0] = {0x10, 0x01, 0x00};
  table[1] = {0x10, 0x02, 0x00};
  table[2] = {0x10, 0x04, 0x00};
  table[3] = {0x10, 0x08, 0x00};
  table[4] = {0x10, 0x10, 0x00};
  table[5] = {0x40, 0x01, 0x00};
  return table;
}

ButtonTable BuildButtonTable(std::span<const ButtonAssignment> assignments,
                             std::span<const MacroPlayInfo> macros) {
  ButtonTable table = DefaultButtonTable();
  for (const ButtonAssignment& a : assignments) {
    // Must come before the cast to size_t below, which would turn a negative slot into a huge
    // index.
    if (a.key_code < 0 || a.key_code >= kButtonSlotCount) continue;
    const MacroPlayInfo* macro = nullptr;
    // For this type macro_value is a macro id; when no macro has it, the pointer stays null and
    // the slot keeps its content.
    if (a.macro_type == 4) {
      for (const MacroPlayInfo& m : macros) {
        if (m.macro_id == a.macro_value) {
          macro = &m;
          break;
        }
      }
    }
    EncodeButtonEntry(a, macro, table[static_cast<size_t>(a.key_code)]);
  }
  return table;
}
