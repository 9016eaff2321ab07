/*
 * Turns the outcome of file work into text for the user: a status becomes a language text id, and
 * an import's counts become lines of text. Filled puts the numbers into a language text, and
 * AddLine joins the lines.
 */
#include "exchange/file_result.h"

#include <initializer_list>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "exchange/macro_file.h"

// Malformed XML and a wrong root share one text, so the user sees no difference between them.
int FileStatusTextId(FileStatus status) {
  switch (status) {
    case FileStatus::kUnreadable:
      return text_id::kFileUnreadable;
    case FileStatus::kMalformed:
    case FileStatus::kWrongRoot:
      return text_id::kFileMalformed;
    case FileStatus::kNotStored:
      return text_id::kNotStored;
    case FileStatus::kNotSaved:
      return text_id::kFileNotSaved;
    case FileStatus::kOk:
      break;
  }
  return 0;
}

namespace {

// The text with each "%d" filled in turn from `counts`; a count without its "%d" is added at the end.
std::u16string Filled(int text_id, std::initializer_list<int> counts) {
  std::u16string text = GetLanText(text_id);
  size_t from = 0;
  for (int value : counts) {
    const std::u16string count = IntToWide(value);
    // Searching from behind the last count gives each value its own placeholder: "%d of %d" with
    // {3, 5} becomes "3 of 5", while "%d left" becomes "3 left 5".
    const size_t at = text.find(u"%d", from);
    if (at == std::u16string::npos) {
      text += u" " + count;
      from = text.size();
    } else {
      text.replace(at, 2, count);
      from = at + count.size();
    }
  }
  return text;
}

void AddLine(std::u16string& text, const std::u16string& line) {
  if (!text.empty()) text += u"\n";
  text += line;
}

}  // namespace

std::u16string MacroListFullText() {
  return Filled(text_id::kMacroListFull, {kMaxStoredMacros});
}

std::u16string LeftOutText(const ImportResult& result) {
  std::u16string text;
  if (result.skipped > 0) AddLine(text, Filled(text_id::kValuesSkipped, {result.skipped}));
  if (result.macros_over_limit > 0)
    AddLine(text, MacroListFullText() + u" " + Filled(text_id::kMacrosLeftOut, {result.macros_over_limit}));
  // The limit comes before the count, so the language text has to name them in that order.
  if (result.events_over_limit > 0)
    AddLine(text, Filled(text_id::kMacroEventsLeftOut, {kMaxMacroEvents, result.events_over_limit}));
  return text;
}
