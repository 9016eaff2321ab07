/*
 * Checks how locale names and environment variables become numeric UI language ids. One table
 * passes names straight to LanguageIdFromLocale, the other drives UserDefaultUiLanguage through a
 * lookup callback backed by a map, so the results do not depend on the machine's own environment.
 * 1033 is also the fallback for names without an id of their own.
 */
#include "platform/ui_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(UiLanguage, LocaleToLanguageId) {
  // Chinese is split by region or script: TW, HK, MO and Hant give 1028, the rest 2052. Elsewhere
  // the region does not matter, so de_AT equals de_DE and pt_BR equals pt_PT.
  const struct {
    const char* locale;
    int id;
  } kCases[] = {
      {"zh_CN.UTF-8", 2052},
      {"zh_SG", 2052},
      {"zh", 2052},
      {"zh_TW.UTF-8", 1028},
      {"zh_HK", 1028},
      {"zh_MO.UTF-8", 1028},
      {"zh-Hant-TW", 1028},
      {"zh_Hans_CN", 2052},
      {"en_US.UTF-8", 1033},
      {"en_GB", 1033},
      {"vi_VN", 1066},
      {"ru_RU.KOI8-R", 1049},
      {"de_DE@euro", 1031},
      {"de_AT.UTF-8", 1031},
      {"fr_CA", 1036},
      {"es_ES", 1034},
      {"es_MX.UTF-8", 1034},
      {"it_IT", 1040},
      {"pt_PT.UTF-8", 2070},
      {"pt_BR", 2070},
      {"ja_JP.eucJP", 1041},
      {"pl_PL", 1045},
      {"DE_de", 1031},
      {"nl_NL", 1033},
      {"ko_KR", 1033},
      {"C", 1033},
      {"POSIX", 1033},
      {"C.UTF-8", 1033},
      {"", 1033},
      {"e", 1033},
      {"_DE", 1033},
      {"english", 1033},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(UiLanguage, EnvironmentPrecedence) {
  using Env = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Env env;
    int id;
  } kCases[] = {
      {"nothing set", {}, 1033},
      {"LANG only", {{"LANG", "de_DE.UTF-8"}}, 1031},
      {"LC_MESSAGES beats LANG", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, 1036},
      {"LC_ALL beats both", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, 1041},
      {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "ru_RU"}}, 1049},
      {"LANGUAGE beats the locale", {{"LANG", "de_DE"}, {"LANGUAGE", "pl"}}, 1045},
      {"LANGUAGE first known entry", {{"LANG", "de_DE"}, {"LANGUAGE", "nl:sv:it:fr"}}, 1040},
      {"LANGUAGE with no known entry", {{"LANG", "de_DE"}, {"LANGUAGE", "nl:sv"}}, 1031},
      {"LANGUAGE ignored under C", {{"LANG", "C"}, {"LANGUAGE", "fr"}}, 1033},
      {"LANGUAGE ignored without locale", {{"LANGUAGE", "fr"}}, 1033},
      {"LANGUAGE empty entries", {{"LANG", "en_US"}, {"LANGUAGE", "::zh_TW:"}}, 1028},
      {"unknown locale", {{"LANG", "nl_NL.UTF-8"}}, 1033},
  };
  for (const auto& c : kCases) {
    Env env = c.env;
    int id = platform::UserDefaultUiLanguage([&env](const char* name) -> const char* {
      auto it = env.find(name);
      // An absent variable yields null and an empty one yields "", and the code under test must
      // treat both as unset. The pointer refers into env, which therefore has to outlive the call.
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(id, c.id) << c.name;
  }
}

}  // namespace
