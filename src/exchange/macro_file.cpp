/*
 * Moves macros between XML files and the settings store. An import is first parsed into a
 * MacroFileContent without touching the store, then trimmed to the room left and added in one
 * batch; an export is built as text in memory and then written. Two layouts are read and written:
 * a single macro (macroinfo followed by macroitems) and a set (macro_item elements, each holding a
 * record_item). The helpers work at the document's cursor, so one that enters an element leaves it
 * again before its caller goes on.
 */
#include "exchange/macro_file.h"

#include <algorithm>

#include "base/files.h"
#include "exchange/file_values_p.h"
#include "store/config_store.h"
#include "xml/xml_document.h"

using file_values::Decimal;
using file_values::NumberIn;
using file_values::Text;

namespace {

constexpr int kMaxDelay = 65535;  // two bytes on the mouse
constexpr int kMaxPlayTimes = 255;

// One bad option refuses the whole macro. A missing number reads as 0, which is inside each range
// here, so a file may leave options out.
std::optional<MacroInfo> ReadInfo(const XmlDocument& xml) {
  const auto play_type = NumberIn(xml, u"macro_type", 0, 2);
  const auto play_times = NumberIn(xml, u"play_times", 0, kMaxPlayTimes);
  const auto delay_type = NumberIn(xml, u"delay_type", 0, 2);
  const auto delay_time = NumberIn(xml, u"delay_time", 0, kMaxDelay);
  std::optional<std::u16string> name = Text(xml, u"macro_name");
  if (!play_type || !play_times || !delay_type || !delay_time || !name) return std::nullopt;
  MacroInfo info;
  info.name = std::move(*name);
  info.play_type = *play_type;
  info.play_times = *play_times;
  info.delay_type = *delay_type;
  info.delay_time = *delay_time;
  return info;
}

// The permitted values depend on the event type: 300 is a valid delay (type 1) but is refused as a
// key code (type 2).
bool EventValueInRange(int type, int value) {
  switch (type) {
    case 1:  // delay in milliseconds
      return value >= 0 && value <= kMaxDelay;
    case 2:  // key press and release: a virtual-key code
    case 3:
      return value >= 1 && value <= 0xFF;
    case 4:  // mouse button press and release: one button bit
    case 5:
      return value == 1 || value == 2 || value == 4 || value == 8 || value == 16;
    case 6:  // wheel
    case 7:
      return value >= 0 && value <= 0xFF;
    default:
      return false;
  }
}

// Needs the cursor on the event's element. A missing type reads as 0 and is refused, since types
// start at 1; so is a key or button event without a value. The timestamp may be any int.
std::optional<MacroEvent> ReadEvent(const XmlDocument& xml) {
  const auto type = NumberIn(xml, u"type", 1, 7);
  const auto value = file_values::Number(xml, u"value");
  const auto index = NumberIn(xml, u"index", 0, 0xFFFF);
  const auto timestamp = file_values::Number(xml, u"timestamp");
  std::optional<std::u16string> desc = Text(xml, u"desc");
  if (!type || !value || !index || !timestamp || !desc || !EventValueInRange(*type, *value))
    return std::nullopt;
  MacroEvent event;
  event.type = *type;
  event.value = *value;
  event.record_index = *index;
  event.delay_time = *timestamp;  // a tag the program keeps; playback ignores it
  event.desc = std::move(*desc);
  return event;
}

// What reading one macro's events left out.
struct EventsLeftOut {
  int skipped = 0;     // out of range
  int over_limit = 0;  // after the first kMaxMacroEvents
};

// The events of one macro: the `item` children of the element the cursor is on.
EventsLeftOut ReadEvents(XmlDocument& xml, MacroFileEntry& entry) {
  EventsLeftOut left_out;
  // An element that cannot be entered counts as a macro without events, not as an error.
  if (!xml.EnterElement()) return left_out;
  while (xml.FindElement(u"item")) {
    auto event = ReadEvent(xml);
    if (!event) {
      // Validity is tested before the limit, so a bad event after the list is full counts as
      // skipped, not as over the limit.
      ++left_out.skipped;
    } else if (static_cast<int>(entry.events.size()) >= kMaxMacroEvents) {
      ++left_out.over_limit;
    } else {
      entry.events.push_back(std::move(*event));
    }
  }
  xml.LeaveElement();
  return left_out;
}

// A macro left out for its options takes its events with it, counted as out of range.
void Keep(MacroFileContent& out, std::optional<MacroInfo> info, MacroFileEntry& entry,
          EventsLeftOut left_out) {
  if (!info) {
    // The 1 is the macro itself. With 3 events read, 1 out of range and 2 over the limit, 7 is
    // added, and events_over_limit stays unchanged.
    out.skipped += 1 + static_cast<int>(entry.events.size()) + left_out.skipped + left_out.over_limit;
    return;
  }
  out.skipped += left_out.skipped;
  out.events_over_limit += left_out.over_limit;
  entry.info = std::move(*info);
  out.macros.push_back(std::move(entry));
}

bool Full(const MacroFileContent& out) {
  return static_cast<int>(out.macros.size()) >= kMaxStoredMacros;
}

void AddInfo(XmlDocument& xml, std::u16string_view element, const MacroInfo& info) {
  file_values::AddWith(xml, element,
                       {{u"macro_name", info.name},
                        {u"macro_type", Decimal(info.play_type)},
                        {u"play_times", Decimal(info.play_times)},
                        {u"delay_type", Decimal(info.delay_type)},
                        {u"delay_time", Decimal(info.delay_time)}});
}

// The event items inside the element the cursor is on.
void AddEvents(XmlDocument& xml, ConfigStore& store, int macro_id) {
  MacroEventList events;
  store.ListMacroEvents(macro_id, events);
  xml.EnterElement();
  for (const auto& event : events) {
    // These attribute names must match those ReadEvent looks up: a number under another name would
    // read back as 0.
    file_values::AddWith(xml, u"item",
                         {{u"desc", event->desc},
                          {u"index", Decimal(event->record_index)},
                          {u"type", Decimal(event->type)},
                          {u"value", Decimal(event->value)},
                          {u"timestamp", Decimal(event->delay_time)}});
  }
  xml.LeaveElement();
}

FileStatus Save(std::u16string_view text, const std::filesystem::path& path) {
  // MacroFileText returns an empty text for a macro the store does not have; stopping here keeps
  // an existing file from being touched.
  if (text.empty()) return FileStatus::kNotSaved;
  XmlDocument xml;
  xml.SetText(text);
  return xml.SaveFile(path) ? FileStatus::kOk : FileStatus::kNotSaved;
}

}  // namespace

FileStatus ParseMacroFile(std::string_view bytes, MacroFileContent& out) {
  // Clears what an earlier parse left, so the caller's object holds this file's macros and counts
  // alone, even after a failure.
  out = MacroFileContent{};
  XmlDocument xml;
  if (!xml.LoadBytes(bytes)) return FileStatus::kMalformed;
  if (!xml.FindElement(u"macro") || !xml.EnterElement()) return FileStatus::kWrongRoot;
  // A failed look-up leaves the cursor where it was, so the set layout is looked for from the start.
  if (xml.FindElement(u"macroinfo")) {
    // The options must be read while the cursor is on macroinfo, as the next look-up moves it to
    // macroitems, a later sibling. The events are read even when the options are refused, because
    // Keep needs their number.
    std::optional<MacroInfo> info = ReadInfo(xml);
    MacroFileEntry entry;
    EventsLeftOut left_out;
    if (xml.FindElement(u"macroitems")) left_out = ReadEvents(xml, entry);
    Keep(out, std::move(info), entry, left_out);
    return FileStatus::kOk;
  }
  while (xml.FindElement(u"macro_item")) {
    // No more could be stored: the rest is counted, not read.
    if (Full(out)) {
      // Counts the macro without looking at its options or events, so a malformed one is included
      // here rather than in skipped.
      ++out.macros_over_limit;
      continue;
    }
    std::optional<MacroInfo> info = ReadInfo(xml);
    MacroFileEntry entry;
    EventsLeftOut left_out;
    if (xml.EnterElement()) {
      if (xml.FindElement(u"record_item")) left_out = ReadEvents(xml, entry);
      // Back on the macro_item, so that the loop's next look-up goes on to its following sibling
      // instead of searching among this macro's children.
      xml.LeaveElement();
    }
    Keep(out, std::move(info), entry, left_out);
  }
  return FileStatus::kOk;
}

std::u16string MacroFileText(ConfigStore& store, int macro_id) {
  MacroInfo info;
  if (!store.GetMacro(macro_id, info)) return {};
  XmlDocument xml;
  xml.SetText(file_values::kDeclaration);
  xml.AddElement(u"macro");
  xml.EnterElement();
  AddInfo(xml, u"macroinfo", info);
  // Added beside macroinfo, not inside it, which is where ParseMacroFile looks for the events.
  xml.AddElement(u"macroitems");
  AddEvents(xml, store, macro_id);
  return std::u16string(xml.GetText());
}

std::u16string MacroSetFileText(ConfigStore& store) {
  MacroList macros;
  store.ListMacros(macros);
  XmlDocument xml;
  xml.SetText(file_values::kDeclaration);
  xml.AddElement(u"macro");
  xml.EnterElement();
  for (const auto& macro : macros) {
    AddInfo(xml, u"macro_item", *macro);
    xml.EnterElement();
    xml.AddElement(u"record_item");
    AddEvents(xml, store, macro->macro_id);
    // Returns to the macro_item, so the next macro is added after it and not nested in it.
    xml.LeaveElement();
  }
  return std::u16string(xml.GetText());
}

FileStatus ExportMacro(ConfigStore& store, int macro_id, const std::filesystem::path& path) {
  return Save(MacroFileText(store, macro_id), path);
}

FileStatus ExportMacroSet(ConfigStore& store, const std::filesystem::path& path) {
  return Save(MacroSetFileText(store), path);
}

ImportResult ImportMacros(ConfigStore& store, const std::filesystem::path& path) {
  std::string bytes;
  // The size limit is handed to the read, so an oversized file ends as kUnreadable before any
  // parsing.
  if (!ReadFileBytes(path, bytes, XmlDocument::kMaxFileBytes)) return {FileStatus::kUnreadable, 0};
  MacroFileContent content;
  const FileStatus parsed = ParseMacroFile(bytes, content);
  if (parsed != FileStatus::kOk) return {parsed, 0};

  // Opened before the stored macros are counted, so the count and the additions belong to the same
  // batch.
  ConfigStore::Batch batch(store);
  MacroList existing;
  // The max keeps a store already over the limit from giving a negative number, which the cast
  // would turn into a huge room.
  const size_t room = static_cast<size_t>(std::max(0, kMaxStoredMacros - store.ListMacros(existing)));
  if (content.macros.size() > room) {
    // With room for 3 and 5 macros read, 2 are added to the count and the first 3 in file order
    // stay. The count must be taken before the resize.
    content.macros_over_limit += static_cast<int>(content.macros.size() - room);
    content.macros.resize(room);
  }
  ImportResult result{FileStatus::kOk, content.skipped, content.macros_over_limit, content.events_over_limit};
  bool stored = true;
  for (MacroFileEntry& entry : content.macros) {
    const int macro_id = store.AddMacro(entry.info);
    stored = stored && macro_id > 0;
    if (!stored) break;
    for (MacroEvent& event : entry.events) {
      // The parsed event has no owner yet; the id exists only once AddMacro has returned it.
      event.macro_id = macro_id;
      // After one refusal the && skips the remaining AddMacroEvent calls, and the outer loop ends
      // at its next check.
      stored = stored && store.AddMacroEvent(event) > 0;
    }
  }
  if (!stored) batch.Abandon();
  // The outcome rests on Commit alone, so it has to return false for an abandoned batch too. The
  // limit counts are dropped from this result, as no macro was kept.
  if (!batch.Commit()) return {FileStatus::kNotStored, content.skipped};
  result.macros_added = static_cast<int>(content.macros.size());
  return result;
}
