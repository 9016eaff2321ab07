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
  int skipped = 0;  // items or values out of range, left out (never stored)
};

// The language text id of what went wrong (text_id::kFileUnreadable, ...); 0 for kOk.
int FileStatusTextId(FileStatus status);

// The notice for values left out ("<n> values ...", the count in the text's %d), current language.
std::u16string SkippedValuesText(int skipped);
