/*
 * Turns a (type, value) pair into a language text by a table scan, and rewrites stored names by
 * matching known words at their start or end. Type 4 goes through TranslateFunctionName, and a
 * pair with no table entry falls back to the stored description. The rewriting works on a copy in
 * two steps: the leading word is swapped first, then the trailing word is looked for in the
 * result. The current language is asked for on each call, so nothing here has to be refreshed when
 * it changes.
 */
#include "catalogue/display_name.h"

#include "catalogue/language.h"
#include "catalogue/text_ids.h"

namespace {
struct FunctionText {
  int type;
  int value;
  int text_id;
};
// Function (type, value) -> text id. Types 7 and 9 have one text for every value.
constexpr FunctionText kFunctionTexts[] = {
    {1, 1, 106}, {1, 2, 108}, {1, 3, 107},  {1, 4, 180}, {1, 5, 109}, {1, 6, 110}, {1, 7, 112},
    {1, 8, 113}, {1, 9, 114}, {1, 10, 115}, {3, 1, 120}, {3, 2, 121}, {3, 3, 124}, {3, 4, 122},
    {3, 5, 123}, {3, 6, 117}, {3, 7, 118},  {3, 8, 119}, {6, 1, 151}, {6, 3, 152}, {6, 4, 153},
    {6, 5, 154}, {6, 6, 155}, {8, 1, 127},  {8, 2, 128}, {8, 3, 129}, {8, 4, 130}, {8, 5, 131},
    {8, 6, 132}, {8, 7, 133}, {8, 8, 134},  {8, 9, 31},  {8, 10, 32}, {8, 11, 36},
};

struct LanguageWord {
  int language_id;
  std::u16string_view word;
};
constexpr LanguageWord kCustomWords[] = {
    {2052, u"自定义"}, {1028, u"自定義"}, {1033, u"Custom"}, {1041, u"カスタム"}, {1049, u"Пользоват"},
};
constexpr LanguageWord kCopyWords[] = {
    {2052, u"复制"}, {1028, u"複製"}, {1041, u"複製"}, {1033, u"Copy"}, {1049, u"Копировать"},
};

// substr clamps the length, so a text shorter than the word simply compares unequal.
bool StartsWith(std::u16string_view text, std::u16string_view word) {
  return text.substr(0, word.size()) == word;
}
bool EndsWith(std::u16string_view text, std::u16string_view word) {
  // The size test must come first: without it the subtraction would wrap and substr would throw.
  return text.size() >= word.size() && text.substr(text.size() - word.size()) == word;
}
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// text without its trailing word and the blanks before that word.
std::u16string CutSuffix(std::u16string_view text, size_t word_length) {
  // The text must be known to end with the word; the callers establish that with EndsWith. A name
  // that is nothing but the word gives an empty text.
  std::u16string_view rest = text.substr(0, text.size() - word_length);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  return std::u16string(rest);
}

const LanguageWord* CopyWordOf(int language_id) {
  for (const LanguageWord& w : kCopyWords) {
    if (w.language_id == language_id) return &w;
  }
  return nullptr;
}
}  // namespace

std::u16string FunctionDisplayName(int type, int value, std::u16string_view description) {
  if (type == 4) return TranslateFunctionName(description);
  if (type == 7) return GetLanText(text_id::kRepeatedClick);
  if (type == 9) return GetLanText(text_id::kDisabled);
  for (const FunctionText& f : kFunctionTexts) {
    if (f.type == type && f.value == value) return GetLanText(f.text_id);
  }
  // Reached for instance by (6, 2), which has no entry in the table.
  return std::u16string(description);
}

std::u16string TranslateFunctionName(std::u16string_view description) {
  const int current = CurrentLanguageId();
  const LanguageWord* own_copy = CopyWordOf(current);
  if (own_copy == nullptr) return std::u16string(description);  // not one of the five languages

  std::u16string name(description);
  for (const LanguageWord& w : kCustomWords) {
    if (w.language_id != current && StartsWith(name, w.word)) {
      name = GetLanText(text_id::kCustomWord) + name.substr(w.word.size());
      break;
    }
  }
  for (const LanguageWord& w : kCopyWords) {
    // 複製 is listed under both 1028 and 1041, so while either is current the other's entry still
    // matches: "A複製" becomes "A 複製", the same word after one blank.
    if (w.language_id != current && EndsWith(name, w.word)) {
      return CutSuffix(name, w.word.size()) + u" " + std::u16string(own_copy->word);
    }
  }
  return name;
}

std::u16string TranslateMacroName(std::u16string_view name) {
  std::u16string out(name);
  // Unlike TranslateFunctionName, no word is skipped for the current language: "Custom5  Copy"
  // becomes text 351, "5", one blank and text 31.
  for (std::u16string_view word : {std::u16string_view(u"Custom"), std::u16string_view(u"自定义")}) {
    if (StartsWith(out, word)) {
      out = GetLanText(text_id::kCustomWord) + out.substr(word.size());
      break;
    }
  }
  for (std::u16string_view word : {std::u16string_view(u"Copy"), std::u16string_view(u"复制")}) {
    if (EndsWith(out, word)) return CutSuffix(out, word.size()) + u" " + GetLanText(text_id::kCopyWord);
  }
  return out;
}

std::u16string TranslateProfileName(std::u16string_view name) {
  for (std::u16string_view word : {std::u16string_view(u"Profile"), std::u16string_view(u"配置")}) {
    if (!StartsWith(name, word)) continue;
    // "Profile  3" leaves "  3" here; the blanks go so that exactly one stands before the 3.
    std::u16string_view rest = name.substr(word.size());
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    return GetLanText(text_id::kProfileWord) + u" " + std::u16string(rest);
  }
  return std::u16string(name);
}
