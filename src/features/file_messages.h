// What the user is told after a profile or macro file was read or written: nothing when all of it went
// well, else one notice that says what went wrong (or how many values were left out).
//
// Threads: UI thread.
#pragma once

#include <string>
#include <string_view>

#include "exchange/file_result.h"

class PageHost;

// A name as a proposed file name: the characters a file name cannot hold become '_'.
std::u16string SuggestedFileName(std::u16string_view name);

// Shows the notice for `result` under the title text (text_id::kImport or kExport), if any.
void TellFileResult(PageHost& host, int title_text_id, const ImportResult& result);
