// What the user is told after a profile or macro file was read or written: nothing when all of it went
// well, else one notice that says what went wrong (or how many values were left out).
//
// Threads: UI thread.
#pragma once

#include <string>
#include <string_view>

#include "features/file_result.h"

class PageHost;

// Text ids of the notices.
inline constexpr int kTextImport = 26;
inline constexpr int kTextExport = 27;
inline constexpr int kTextFileUnreadable = 650;
inline constexpr int kTextFileMalformed = 651;
inline constexpr int kTextFileNotSaved = 652;
inline constexpr int kTextValuesSkipped = 653;  // "%d": the number left out
inline constexpr int kTextNotStored = 654;
inline constexpr int kTextExportAll = 655;

// A name as a proposed file name: the characters a file name cannot hold become '_'.
std::u16string SuggestedFileName(std::u16string_view name);

// Shows the notice for `result` under the title text (kTextImport or kTextExport), if any.
void TellFileResult(PageHost& host, int title_text_id, const ImportResult& result);
