// Texts shown for stored names and button assignments in the current language.
//
// Names that Korvane makes up itself (new macros from text 351 and a number, copies with text 31, new
// profiles from text 61 and a number) are stored in the language current when they were made; these
// functions show them in the current one. Stored names are never changed here.
//
// Threads: any (they read CurrentLanguageId and the language file through GetLanText).
#pragma once

#include <string>
#include <string_view>

// The text shown for a button assignment: the language text of (type, value) for the mouse, multimedia,
// special, repeated-click, Windows-function and disabled kinds; the macro name form for type 4 (macro);
// the stored description for everything else (keys, DPI functions, values without a text).
std::u16string FunctionDisplayName(int type, int value, std::u16string_view description);

// The function-name form (descriptions of macro assignments), applied only while the current language is
// 2052, 1028, 1033, 1041 or 1049: a leading word for "Custom" of one of the other four becomes text 351;
// then a trailing word for "Copy" of one of the others is replaced by the current language's pattern
// ("%s 复制", "%s 複製", "%s Copy", "%s Копировать"), blanks before it dropped. Other languages: unchanged.
std::u16string TranslateFunctionName(std::u16string_view description);

// The macro-list form (every language): a leading "Custom" or "自定义" becomes text 351; then a trailing
// "Copy" or "复制" is cut off with the blanks before it, and the name becomes "<rest> <text 31>".
std::u16string TranslateMacroName(std::u16string_view name);

// The profile-name form: a name beginning with "Profile" or "配置" is shown as "<text 61> <rest>", the
// rest without its leading blanks; any other name as it is.
std::u16string TranslateProfileName(std::u16string_view name);
