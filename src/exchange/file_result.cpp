#include "exchange/file_result.h"

#include "base/text.h"
#include "catalogue/language.h"
#include "catalogue/text_ids.h"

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

std::u16string SkippedValuesText(int skipped) {
  std::u16string text = GetLanText(text_id::kValuesSkipped);
  const size_t at = text.find(u"%d");
  const std::u16string count = IntToWide(skipped);
  if (at == std::u16string::npos) {
    text += u" " + count;
  } else {
    text.replace(at, 2, count);
  }
  return text;
}
