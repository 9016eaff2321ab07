/*
 * Chooses an interface language id from POSIX locale names. UserDefaultUiLanguage finds the locale
 * that governs messages, lets the LANGUAGE list override it, and otherwise hands it to
 * LanguageIdFromLocale. Both rest on KnownLanguageId, whose 0 means "not known" and becomes the
 * default id only at the last step. The environment is read again on each call.
 */
#include "platform/ui_language.h"

#include <cstdlib>
#include <string>

#include "base/text.h"

namespace platform {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
  return lower;
}

// 0 when the language of the locale is not one the program has texts for.
int KnownLanguageId(std::string_view locale) {
  // Codeset and modifier go first, so "pt_BR.UTF-8" becomes "pt_br", which splits into language
  // "pt" and rest "br".
  std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
  std::string language = name.substr(0, name.find_first_of("_-"));
  std::string rest = name.size() > language.size() ? name.substr(language.size() + 1) : std::string();
  if (language == "zh") {
    // zh_TW, zh_HK, zh_MO and zh_Hant(_TW) are written in traditional characters.
    size_t pos = 0;
    // An empty rest (plain "zh") still runs once, matches nothing and ends at 2052; "zh_Hant_TW"
    // matches at "hant".
    while (pos <= rest.size()) {
      size_t end = rest.find_first_of("_-", pos);
      std::string part = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return 1028;
      if (end == std::string::npos) break;
      pos = end + 1;
    }
    return 2052;
  }
  static const struct {
    const char* language;
    int id;
  } kLanguages[] = {{"en", 1033}, {"vi", 1066}, {"ru", 1049}, {"de", 1031}, {"fr", 1036},
                    {"es", 1034}, {"it", 1040}, {"pt", 2070}, {"ja", 1041}, {"pl", 1045}};
  for (const auto& entry : kLanguages) {
    if (language == entry.language) return entry.id;
  }
  return 0;
}

bool IsPosixLocale(std::string_view locale) {
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  return name == "C" || name == "POSIX";
}

}  // namespace

int LanguageIdFromLocale(std::string_view locale) {
  int id = KnownLanguageId(locale);
  return id ? id : kDefaultLanguageId;
}

int UserDefaultUiLanguage(const EnvironmentReader& getenv_fn) {
  // A view of the reader's own text: it must stay valid while LANGUAGE is read below.
  std::string_view messages;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = getenv_fn(name); value && *value) {
      messages = value;
      break;
    }
  }
  if (!messages.empty() && !IsPosixLocale(messages)) {
    if (const char* list = getenv_fn("LANGUAGE"); list && *list) {
      std::string_view entries = list;
      while (!entries.empty()) {
        size_t colon = entries.find(':');
        // An unknown or empty entry gives 0 and the search goes on: "xx:de" returns 1031.
        if (int id = KnownLanguageId(entries.substr(0, colon))) return id;
        if (colon == std::string_view::npos) break;
        entries.remove_prefix(colon + 1);
      }
    }
  }
  return LanguageIdFromLocale(messages);
}

int UserDefaultUiLanguage() {
  return UserDefaultUiLanguage([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

}  // namespace platform
