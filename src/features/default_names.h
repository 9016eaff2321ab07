// Names the program makes up ("Profile 2", "Custom 3", "Macro1 Copy") are stored in the language they
// were made in; these forms show them in the current one. Pure functions over the given texts.
#pragma once

#include <string>
#include <string_view>

// Profile-name form: a name beginning with "Profile" or "配置" becomes `profile_word`, one blank and the
// rest of the name without its leading blanks; any other name is returned as it is.
std::u16string ProfileDisplayName(std::u16string_view name, std::u16string_view profile_word);

// Macro-list form: a leading "Custom" or "自定义" becomes `custom_word`; then a trailing "Copy" or "复制"
// is cut, the blanks before it removed, and the name rebuilt as "<name> <copy_word>".
std::u16string MacroDisplayName(std::u16string_view name, std::u16string_view custom_word,
                                std::u16string_view copy_word);
