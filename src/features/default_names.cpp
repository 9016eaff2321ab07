/*
 * Translates the made-up part of stored profile and macro names by matching fixed English and
 * Chinese words at the start or end and putting the caller's word in their place. The stored name
 * is not changed, and a name without such a word comes back as it was.
 */
#include "features/default_names.h"

namespace {

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The size test must come first: the unsigned subtraction would wrap for a text shorter than the
// suffix.
bool EndsWith(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::u16string_view TrimLeft(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string ProfileDisplayName(std::u16string_view name, std::u16string_view profile_word) {
  for (std::u16string_view word : {std::u16string_view(u"Profile"), std::u16string_view(u"配置")}) {
    if (StartsWith(name, word)) {
      // "Profile 2" leaves " 2", trimmed to "2", so "Profile2" gives the same result.
      return std::u16string(profile_word) + u" " + std::u16string(TrimLeft(name.substr(word.size())));
    }
  }
  return std::u16string(name);
}

std::u16string MacroDisplayName(std::u16string_view name, std::u16string_view custom_word,
                                std::u16string_view copy_word) {
  std::u16string result(name);
  for (std::u16string_view word : {std::u16string_view(u"Custom"), std::u16string_view(u"自定义")}) {
    if (StartsWith(result, word)) {
      result = std::u16string(custom_word) + result.substr(word.size());
      break;
    }
  }
  // Runs on the already translated start, so "Custom 3 Copy" has both words replaced.
  for (std::u16string_view word : {std::u16string_view(u"Copy"), std::u16string_view(u"复制")}) {
    if (EndsWith(result, word)) {
      // The stem points into result, so the new string is built completely before it is assigned.
      std::u16string_view stem =
          TrimRight(std::u16string_view(result).substr(0, result.size() - word.size()));
      result = std::u16string(stem) + u" " + std::u16string(copy_word);
      break;
    }
  }
  return result;
}
