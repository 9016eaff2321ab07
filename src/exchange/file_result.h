// What reading or writing a profile or macro file came to, for the message the user is shown.
#pragma once

#include <string>

enum class FileStatus {
  kOk,
  kUnreadable,  // the file could not be opened or read (or is too large)
  kMalformed,   // not well-formed XML
  kWrongRoot,   // well-formed, but not the kind of file asked for
  kNotStored,   // the settings store refused the data; nothing of the file was kept
  kNotSaved,    // an export could not be written; an existing file stays as it was
};

struct ImportResult {
  FileStatus status = FileStatus::kOk;
  int skipped = 0;            // items or values out of range, or texts that did not decode: never stored
  int macros_over_limit = 0;  // macros left out because the macro list was full
  int events_over_limit = 0;  // events left out past a macro's most
  int macros_added = 0;       // a macro import's new macros
};

// The language text id of what went wrong (text_id::kFileUnreadable, ...); 0 for kOk.
int FileStatusTextId(FileStatus status);

// What an import left out, one line for each reason (values out of range, the macro list's limit, a
// macro's limit of events), with the counts, in the current language; empty when it took everything.
std::u16string LeftOutText(const ImportResult& result);

// The notice of the macro list's limit ("The macro list holds at most 255 macros."), current language.
std::u16string MacroListFullText();
