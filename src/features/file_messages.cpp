#include "features/file_messages.h"

#include <string>

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"
#include "features/page_host.h"

namespace {

constexpr int kOneButton = 0;

int MessageOf(FileStatus status) {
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

}  // namespace

void TellFileResult(PageHost& host, int title_text_id, const ImportResult& result) {
  if (const int message = MessageOf(result.status)) {
    host.ShowMessageBox(title_text_id, message, kOneButton);
    return;
  }
  if (result.skipped <= 0) return;
  std::u16string text = GetLanText(text_id::kValuesSkipped);
  const size_t at = text.find(u"%d");
  const std::u16string count = IntToWide(result.skipped);
  if (at == std::u16string::npos) {
    text += u" " + count;
  } else {
    text.replace(at, 2, count);
  }
  host.ShowMessageText(title_text_id, text, kOneButton);
}

std::u16string SuggestedFileName(std::u16string_view name) {
  std::u16string file(name);
  for (char16_t& c : file)
    if (c == u'/' || c == u'\\' || c < 0x20) c = u'_';
  return file + u".xml";
}
