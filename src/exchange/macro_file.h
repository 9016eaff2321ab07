// Macro files: one macro with its events ("macro" > "macroinfo", "macroitems"), or every macro of the
// model ("macro" > "macro_item" > "record_item"), written from the store and read back as new macros.
//
// A file read is untrusted: a macro whose options are out of range, and an event whose type or value is,
// is left out and counted; a macro keeps at most kMaxMacroEvents events, and the store at most
// kMaxStoredMacros macros: what a file has beyond those is left out and counted apart, so that the user
// is told which limit it met. An import lands whole or not at all.
//
// Threads: any; an import holds the store's lock for its whole write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/file_result.h"
#include "store/config_records.h"

class ConfigStore;

// The mouse takes at most 255 events per macro (the payload of its macro packets).
inline constexpr int kMaxMacroEvents = 255;
// The macro list holds at most this many macros, however they came (new ones, imports, many files).
inline constexpr int kMaxStoredMacros = 255;

struct MacroFileEntry {
  MacroInfo info;
  std::vector<MacroEvent> events;  // in file order; record_index as the file gives it
};

struct MacroFileContent {
  std::vector<MacroFileEntry> macros;  // at most kMaxStoredMacros
  int skipped = 0;                     // out of range
  int macros_over_limit = 0;           // macros after the first kMaxStoredMacros, not read
  int events_over_limit = 0;           // events after a macro's first kMaxMacroEvents
};

// Checks and reads a macro file of either layout. kOk with the content; kMalformed or kWrongRoot.
FileStatus ParseMacroFile(std::string_view bytes, MacroFileContent& out);

// The single-macro file text of macro_id; empty when the store has no such macro.
std::u16string MacroFileText(ConfigStore& store, int macro_id);
// The macro-set file text of every macro.
std::u16string MacroSetFileText(ConfigStore& store);
// Write those texts (beside `path` first, then renamed over it). kOk or kNotSaved; kNotSaved also for a
// macro the store does not have.
FileStatus ExportMacro(ConfigStore& store, int macro_id, const std::filesystem::path& path);
FileStatus ExportMacroSet(ConfigStore& store, const std::filesystem::path& path);

// Adds every macro of the file as a new macro with its events (a macro imported twice is there twice),
// as many as the store has room for below kMaxStoredMacros; the rest count as macros_over_limit.
ImportResult ImportMacros(ConfigStore& store, const std::filesystem::path& path);
