/*
 * Turns the typed words of a button assignment into a KeyAssignment record, and stored records
 * back into words. ParseButtonRequest checks the button number, ParseFunction picks a parser by
 * the first word, and the button's key_code and the text to show are added last. Errors travel
 * inside the ButtonRequest, whose other fields then mean nothing. ShownButtons goes the other way
 * and parses its own words again, so both directions must change together: a function they word
 * differently is listed without words. The store is not touched here, and profile and fn_layer are
 * left to the caller.
 */
#include "cli/button_rules.h"

#include <optional>
#include <string_view>

#include "base/text.h"
#include "catalogue/display_name.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "cli/value_rules.h"
#include "protocol/button_functions.h"
#include "protocol/key_codes.h"

namespace {

constexpr int kRepeatTitle = 182;
// Compared with a button's key_value, not with the number typed, which is a position counted from
// 1.
constexpr int kLeftButtonSlot = 0;
// Upper end of the searches over virtual-key codes; they start at 1 because 0 stands for no key.
constexpr unsigned kLargestKeyCode = 255;

// The kinds with a list, in the page's order.
constexpr int kListKinds[] = {kAssignMouse, kAssignMultimedia, kAssignWindows, kAssignDpi, kAssignSpecial};

// Leaves ok at its default, which callers read as failure.
ButtonRequest Fail(std::string error) {
  ButtonRequest request;
  request.error = std::move(error);
  return request;
}

std::string Joined(const std::vector<std::string>& words, size_t from, const char* separator) {
  std::string text;
  for (size_t i = from; i < words.size(); ++i) text += (i > from ? separator : "") + words[i];
  return text;
}

// A text_id of 0 marks a choice whose text is the same in both languages.
std::u16string ChoiceText(const ButtonFunctionChoice& choice, bool english) {
  if (choice.text_id == 0) return choice.fixed_text;
  return english ? GetLanTextIn(kLanguageEnglish, choice.text_id) : GetLanText(choice.text_id);
}

// Lists the English names whatever the current language is, since ParseListed accepts those in any
// case.
std::string FunctionNames() {
  std::string names;
  for (int kind : kListKinds) {
    for (const ButtonFunctionChoice& choice : ButtonFunctionChoices(kind))
      names += "\"" + WideToUtf8(ChoiceText(choice, true)) + "\", ";
  }
  return names + "key KEYS, macro NAME, repeat INTERVAL COUNT, disable or default";
}

struct Modifier {
  const char* name;
  unsigned bit;
};
// Parsing accepts all of these names. A new alias goes below the name that KeyWords is to print
// for the same bit.
constexpr Modifier kModifiers[] = {{"shift", kModifierBitShift},  {"ctrl", kModifierBitCtrl},
                                   {"control", kModifierBitCtrl}, {"alt", kModifierBitAlt},
                                   {"win", kModifierBitWin},      {"super", kModifierBitWin}};

// The name must have gone through FoldedName already, as the table is compared exactly.
std::optional<unsigned> ModifierNamed(const std::string& folded) {
  for (const Modifier& modifier : kModifiers)
    if (folded == modifier.name) return modifier.bit;
  return std::nullopt;
}

// key [MODIFIER+]...KEY: the key capture's key (a virtual-key code with a HID usage) and its modifier
// boxes; the key is named as the key box names it.
ButtonRequest ParseKey(const std::string& chord) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t plus; (plus = chord.find('+', start)) != std::string::npos; start = plus + 1)
    pieces.push_back(FoldedName(chord.substr(start, plus - start)));
  pieces.push_back(FoldedName(chord.substr(start)));
  // A chord ending in '+' names a key with a plus in its name ("num+").
  if (pieces.size() > 1 && pieces.back().empty()) {
    // "ctrl+num+" was split into ctrl, num and an empty piece; dropping the empty one and giving
    // the plus back leaves ctrl and "num+". In the same way "ctrl++" becomes ctrl and "+".
    pieces.pop_back();
    pieces.back() += '+';
  }
  const std::string usage = "key: Shift, Ctrl, Alt or Win joined with '+' to a key name (ctrl+c, f5, num+)";
  unsigned bits = 0;
  unsigned key = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Modifiers are tried before keys, in any position, and a repeated one changes nothing because
    // the bits are or-ed.
    if (std::optional<unsigned> bit = ModifierNamed(pieces[i])) {
      bits |= *bit;
      continue;
    }
    // Whatever is not a modifier must come last, so "c+ctrl" is refused at c. The test for an
    // empty piece catches a chord with nothing in it and one such as "+c".
    if (i + 1 != pieces.size() || pieces[i].empty()) return Fail(usage + ", not " + chord);
    // The lowest matching code wins. Codes without a HID usage are passed over, because the usage
    // is what gets stored.
    for (unsigned code = 1; code <= kLargestKeyCode && key == 0; ++code) {
      if (VirtualKeyToHidUsage(code) != 0 && FoldedName(WideToUtf8(KeyName(code))) == pieces[i]) key = code;
    }
    if (key == 0) return Fail("key " + chord + ": no key is named " + pieces[i] + "; " + usage);
    if (IsSideModifierKey(key))
      return Fail("key " + chord +
                  ": the sides of Shift, Ctrl and Alt are not keys here; use shift, ctrl, alt");
  }
  ButtonRequest request;
  request.ok = true;
  request.record.macro_type = kAssignKeyboard;
  // For modifiers alone, such as ctrl+shift, key is still 0 and the description gets an empty key
  // name. Either a key or a modifier is set by now, so the record is not mistaken for a restore,
  // which has both values 0.
  request.record.macro_value = static_cast<int>(VirtualKeyToHidUsage(key));
  request.record.macro_value2 = static_cast<int>(bits);
  request.record.macro_desc = KeyboardDescription(bits, key ? KeyName(key) : std::u16string());
  return request;
}

ButtonRequest ParseMacro(const std::string& name, const MacroList& macros) {
  const std::u16string wanted = Utf8ToWide(name);
  // Two passes over the whole list: a stored name anywhere in it wins over a translated display
  // name, even one that stands earlier. The comparison is exact, and of equal names the first in
  // the list is taken.
  for (bool shown : {false, true}) {
    for (const auto& macro : macros) {
      if ((shown ? TranslateMacroName(macro->name) : macro->name) != wanted) continue;
      ButtonRequest request;
      request.ok = true;
      request.record.macro_type = kAssignMacro;
      request.record.macro_value = macro->macro_id;
      request.record.macro_desc = TranslateMacroName(macro->name);
      return request;
    }
  }
  std::string names;
  for (const auto& macro : macros) names += (names.empty() ? "" : ", ") + WideToUtf8(macro->name);
  if (names.empty()) return Fail("macro " + name + ": there are no macros yet");
  return Fail("macro " + name + ": the macros are " + names);
}

// The words still include "repeat" itself, hence three. The interval goes to macro_value and the
// count to macro_value2, the order in which FunctionWords writes them back.
ButtonRequest ParseRepeat(const std::vector<std::string>& words) {
  const std::string allowed = "repeat INTERVAL COUNT: the interval is " + std::to_string(kRepeatIntervalMin) +
                              " to " + std::to_string(kRepeatIntervalMax) + ", the count " +
                              std::to_string(kRepeatCountMin) + " to " + std::to_string(kRepeatCountMax);
  if (words.size() != 3) return Fail(allowed);
  std::optional<int> interval = WholeNumber(words[1]);
  std::optional<int> count = WholeNumber(words[2]);
  if (!interval || *interval < kRepeatIntervalMin || *interval > kRepeatIntervalMax || !count ||
      *count < kRepeatCountMin || *count > kRepeatCountMax)
    return Fail(allowed);
  ButtonRequest request;
  request.ok = true;
  request.record.macro_type = kAssignRepeatedClick;
  request.record.macro_value = *interval;
  request.record.macro_value2 = *count;
  request.record.macro_desc = GetLanText(kRepeatTitle);
  return request;
}

// A name matches in English or in the current language, and the first match in the order of
// kListKinds decides the kind.
ButtonRequest ParseListed(const std::string& name) {
  const std::string folded = FoldedName(name);
  for (int kind : kListKinds) {
    for (const ButtonFunctionChoice& choice : ButtonFunctionChoices(kind)) {
      if (FoldedName(WideToUtf8(ChoiceText(choice, true))) != folded &&
          FoldedName(WideToUtf8(ChoiceText(choice, false))) != folded)
        continue;
      ButtonRequest request;
      request.ok = true;
      request.record.macro_type = kind;
      request.record.macro_value = choice.value;
      // The description is kept in the current language, even when the English name was typed.
      request.record.macro_desc = ChoiceText(choice, false);
      return request;
    }
  }
  return Fail("unknown button function \"" + name + "\"; the functions are " + FunctionNames());
}

// Needs at least one word; ParseButtonRequest makes sure of it. The keywords are compared exactly
// as typed, and "default" and "disable" count only when they stand alone; anything else is looked
// up as a listed name.
ButtonRequest ParseFunction(const std::vector<std::string>& words, const MacroList& macros) {
  const std::string& first = words[0];
  if (words.size() == 1 && (first == "default" || first == "restore")) {
    ButtonRequest request;
    request.ok = true;
    request.record.macro_type = kAssignMouse;  // macro_value 0: the row goes, the model's function is back
    return request;
  }
  if (words.size() == 1 && (first == "disable" || first == "disabled")) {
    ButtonRequest request;
    request.ok = true;
    request.record.macro_type = kAssignDisabled;
    // Must not be 0: with both values 0 the request would count as a restore, and even the left
    // button would accept it.
    request.record.macro_value = 1;
    request.record.macro_desc = GetLanText(text_id::kDisabled);
    return request;
  }
  if (first == "key") {
    if (words.size() < 2) return Fail("key needs a key: ctrl+c, f5, shift+num5, ...");
    // Joined without a separator, so "ctrl + c" typed as three words still reads as "ctrl+c".
    return ParseKey(Joined(words, 1, ""));
  }
  if (first == "macro") {
    if (words.size() < 2) return Fail("macro needs a macro's name");
    // Joined with single spaces, so a name of several words needs no quotes. A name with two
    // spaces in a row is found only when it is passed as one word.
    return ParseMacro(Joined(words, 1, " "), macros);
  }
  if (first == "repeat") return ParseRepeat(words);
  return ParseListed(Joined(words, 0, " "));
}

// The reverse of ParseKey. Modifiers come out in table order: the bits of ctrl and shift with the
// usage of C give "shift+ctrl+c", however the chord was typed. An empty result means that no words
// express the record.
std::vector<std::string> KeyWords(const KeyAssignment& stored) {
  const auto bits = static_cast<unsigned>(stored.macro_value2);
  std::string chord;
  unsigned named = 0;  // a bit's first name is the one typed ("ctrl", not "control")
  for (const Modifier& modifier : kModifiers) {
    if (!(bits & modifier.bit) || (named & modifier.bit)) continue;
    named |= modifier.bit;
    chord += std::string(chord.empty() ? "" : "+") + modifier.name;
  }
  if (stored.macro_value != 0) {
    std::string key;
    for (unsigned code = 1; code <= kLargestKeyCode && key.empty(); ++code) {
      // Side modifiers are skipped because ParseKey refuses them.
      if (VirtualKeyToHidUsage(code) == static_cast<unsigned>(stored.macro_value) && !IsSideModifierKey(code))
        key = FoldedName(WideToUtf8(KeyName(code)));
    }
    // The modifiers found so far are dropped too, since without the key they would name a
    // different assignment.
    if (key.empty()) return {};
    chord += (chord.empty() ? "" : "+") + key;
  }
  if (chord.empty()) return {};
  return {"key", chord};
}

// The words a user would type for a stored function; they are checked by parsing them back.
std::vector<std::string> FunctionWords(const KeyAssignment* stored, const MacroList& macros) {
  if (stored == nullptr) return {"default"};
  switch (stored->macro_type) {
    case kAssignKeyboard:
      return KeyWords(*stored);
    case kAssignMacro:
      for (const auto& macro : macros)
        if (macro->macro_id == stored->macro_value) return {"macro", WideToUtf8(macro->name)};
      // The row names a macro that is no longer in the list.
      return {};
    case kAssignRepeatedClick:
      return {"repeat", std::to_string(stored->macro_value), std::to_string(stored->macro_value2)};
    case kAssignDisabled:
      return {"disable"};
    default:
      for (const ButtonFunctionChoice& choice : ButtonFunctionChoices(stored->macro_type))
        if (choice.value == stored->macro_value) return {WideToUtf8(ChoiceText(choice, true))};
      return {};
  }
}

}  // namespace

std::vector<ButtonShown> ShownButtons(const std::vector<DeviceButton>& buttons,
                                      const KeyAssignmentList& stored, const MacroList& macros) {
  std::vector<ButtonShown> shown;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const DeviceButton& button = buttons[i];
    const KeyAssignment* row = nullptr;
    for (const auto& assignment : stored)
      if (assignment->key_code == button.key_value) row = assignment.get();
    ButtonShown entry;
    entry.name = WideToUtf8(GetLanText(button.name_text_id));
    entry.function = WideToUtf8(row ? FunctionDisplayName(row->macro_type, row->macro_value, row->macro_desc)
                                    : GetLanText(button.func_desc_text_id));
    entry.words = FunctionWords(row, macros);
    if (!entry.words.empty()) {
      // Words that set something else (a macro name two macros share, a locked left button) are none.
      std::vector<std::string> args{std::to_string(i + 1)};
      args.insert(args.end(), entry.words.begin(), entry.words.end());
      const ButtonRequest again = ParseButtonRequest(args, buttons, macros);
      // The description is left out of the comparison because it depends on the language. If
      // macros 3 and 7 share a name, a row for 7 is parsed back as 3 and its words are cleared.
      // Without a row, "default" must come back with both values 0.
      const bool same = again.ok && (row ? again.record.macro_type == row->macro_type &&
                                               again.record.macro_value == row->macro_value &&
                                               again.record.macro_value2 == row->macro_value2
                                         : again.record.macro_value == 0 && again.record.macro_value2 == 0);
      if (!same) entry.words.clear();
    }
    shown.push_back(std::move(entry));
  }
  return shown;
}

ButtonRequest ParseButtonRequest(const std::vector<std::string>& args,
                                 const std::vector<DeviceButton>& buttons, const MacroList& macros) {
  std::string list;
  for (size_t i = 0; i < buttons.size(); ++i)
    list += (i ? ", " : "") + std::to_string(i + 1) + " " + WideToUtf8(GetLanText(buttons[i].name_text_id));
  // Comes before the other checks, whose messages would otherwise end in an empty list.
  if (buttons.empty()) return Fail("this mouse has no buttons to assign");
  const std::string allowed = "the buttons are " + list;
  if (args.empty()) return Fail("button: which one? " + allowed);
  std::optional<int> number = WholeNumber(args[0]);
  if (!number || *number < 1 || *number > static_cast<int>(buttons.size()))
    return Fail("button " + args[0] + ": " + allowed);
  if (args.size() < 2) return Fail("button " + args[0] + ": which function? " + FunctionNames());
  // The number was checked against 1 and the size above, so button 3 is element 2.
  const DeviceButton& button = buttons[static_cast<size_t>(*number - 1)];
  ButtonRequest request = ParseFunction(std::vector<std::string>(args.begin() + 1, args.end()), macros);
  if (!request.ok) return request;
  // Both values 0 mean a restore; RunSetButton applies the same test to the record, so the two
  // must agree.
  const bool restore = request.record.macro_value == 0 && request.record.macro_value2 == 0;
  // As on the page: the left button keeps its function (the mouse stays usable); restoring is allowed.
  if (button.key_value == kLeftButtonSlot && !restore)
    return Fail("button " + args[0] + ": " + WideToUtf8(GetLanText(text_id::kLeftButtonLockMessage)) +
                " (only default restores it)");
  // The stored row is found by key_value, which need not equal the position typed.
  request.record.key_code = button.key_value;
  // A restore has no description of its own, so the text of the button's default function is shown
  // instead.
  request.shown = WideToUtf8(GetLanText(button.name_text_id)) + ": " +
                  WideToUtf8(restore ? GetLanText(button.func_desc_text_id) : request.record.macro_desc);
  return request;
}
