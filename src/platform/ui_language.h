// The user's default interface language, taken from the locale environment and expressed as one of the
// twelve language ids the program has texts for.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// 1033 English (United States), the id used when a locale names no language the program knows.
inline constexpr int kDefaultLanguageId = 1033;

// A POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt_BR@euro", "fr", "C") -> language id:
// zh -> 2052 (1028 for TW, HK, MO and the Hant script), en 1033, vi 1066, ru 1049, de 1031, fr 1036,
// es 1034, it 1040, pt 2070, ja 1041, pl 1045; "C", "POSIX", empty or any other language -> 1033.
int LanguageIdFromLocale(std::string_view locale);

// Reads an environment variable; returns nullptr when it is not set. Injectable for tests.
using EnvironmentReader = std::function<const char*(const char*)>;

// The language the locale environment asks for, as gettext chooses message catalogues: the locale of
// messages is LC_ALL, else LC_MESSAGES, else LANG (first that is set and non-empty). LANGUAGE, a
// colon-separated priority list, is honoured only when that locale is set and not "C"/"POSIX"; its first
// entry with
// a known language wins. Otherwise the locale of messages decides; 1033 when nothing is known.
int UserDefaultUiLanguage(const EnvironmentReader& getenv_fn);
// The same over the process environment.
int UserDefaultUiLanguage();

}  // namespace platform
