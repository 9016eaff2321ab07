#include "features/file_messages.h"

#include "features/page_host.h"

namespace {
constexpr int kOneButton = 0;
}  // namespace

void TellFileResult(PageHost& host, int title_text_id, const ImportResult& result) {
  if (const int message = FileStatusTextId(result.status)) {
    host.ShowMessageBox(title_text_id, message, kOneButton);
    return;
  }
  if (const std::u16string left_out = LeftOutText(result); !left_out.empty())
    host.ShowMessageText(title_text_id, left_out, kOneButton);
}

std::u16string SuggestedFileName(std::u16string_view name) {
  std::u16string file(name);
  for (char16_t& c : file)
    if (c == u'/' || c == u'\\' || c < 0x20) c = u'_';
  return file + u".xml";
}
