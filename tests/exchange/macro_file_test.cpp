// Macro files: both layouts as written, the round trip of one macro and of the set, importing twice,
// and hostile files of which nothing out of range is stored.
#include "exchange/macro_file.h"

#include <gtest/gtest.h>

#include "catalogue/language.h"
#include "files_fixture.h"
#include "test_support/case_name.h"

namespace {

// Builds on the two-profile store of FilesTest, which holds no macros at first, so counts and ids
// in these tests come from their own AddMacro calls and imports.
class MacroFileTest : public FilesTest {
 protected:
  // Stores one macro with its events and returns the id the store gave it. An event's position
  // sets its index, delay and text: the second event gets record_index 1, delay_time 101 and a
  // desc ending in "e1", so a mix-up of events or fields shows in the comparisons.
  int AddMacro(const std::u16string& name, int play_type, int play_times,
               std::initializer_list<std::pair<int, int>> events) {
    MacroInfo info;
    info.name = name;
    info.play_type = play_type;
    info.play_times = play_times;
    info.delay_type = 2;
    info.delay_time = 15;
    const int id = store_.AddMacro(info);
    int index = 0;
    for (auto [type, value] : events) {
      MacroEvent event;
      event.macro_id = id;
      event.type = type;
      event.value = value;
      event.record_index = index;
      event.delay_time = 100 + index;
      // The increment has to stay in the last use of index; done earlier, the fields of one event
      // would carry different numbers.
      event.desc = u"↓  e" + IntToWide(index++);
      store_.AddMacroEvent(event);
    }
    return id;
  }
  // Every macro with its events, without their ids, in id order.
  Rows Macros() {
    // The LEFT JOIN keeps a macro without events as a row, so the number of rows is the number of
    // stored macros. Ids are left out so that an imported copy compares equal to its original.
    return Query(
        "SELECT m.name, m.play_type, m.play_times, m.delay_type, m.delay_time, group_concat(r.type || ':' || "
        "r.record_index || ':' || r.value || ':' || r.delay_time || ':' || r.desc, '|') FROM t_macro_data m "
        "LEFT JOIN (SELECT * FROM t_macrorecord ORDER BY record_index) r ON r.macro_id = m.macro_id "
        "GROUP BY m.macro_id ORDER BY m.macro_id");
  }
};

TEST_F(MacroFileTest, OneMacroIsWrittenInTheSingleLayout) {
  const int id = AddMacro(u"Makro ü", 0, 3, {{2, 65}, {1, 20}});
  const auto path = File("m.xml");
  // The expected bytes pin CRLF line ends, UTF-8 text and the attribute order. In this layout the
  // macro's settings stand in macroinfo, beside the list of events.
  ASSERT_EQ(ExportMacro(store_, id, path), FileStatus::kOk);
  EXPECT_EQ(
      Read(path),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"Makro \xC3\xBC\" "
      "macro_type=\"0\" play_times=\"3\" delay_type=\"2\" delay_time=\"15\"/>\r\n<macroitems>\r\n"
      "<item desc=\"\xE2\x86\x93  e0\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"100\"/>\r\n"
      "<item desc=\"\xE2\x86\x93  e1\" index=\"1\" type=\"1\" value=\"20\" timestamp=\"101\"/>\r\n"
      "</macroitems>\r\n</macro>\r\n");
  // Only one macro was added, so id + 1 belongs to none: exporting an unknown id has to report
  // failure.
  EXPECT_EQ(ExportMacro(store_, id + 1, File("none.xml")), FileStatus::kNotSaved);
}

TEST_F(MacroFileTest, TheSetIsWrittenWithOneMacroItemPerMacro) {
  AddMacro(u"a", 1, 1, {{4, 1}});
  // A macro without events must still appear in the set, with an empty record_item element.
  AddMacro(u"b", 2, 1, {});
  const std::u16string text = MacroSetFileText(store_);
  // Here each macro's settings are attributes of its own macro_item, which wraps the events. The
  // comparison is on the UTF-16 text, before any file is written.
  EXPECT_EQ(text,
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macro_item macro_name=\"a\" "
            u"macro_type=\"1\" "
            u"play_times=\"1\" delay_type=\"2\" delay_time=\"15\">\r\n<record_item>\r\n<item desc=\"↓  e0\" "
            u"index=\"0\" type=\"4\" value=\"1\" timestamp=\"100\"/>\r\n</record_item>\r\n</macro_item>\r\n"
            u"<macro_item macro_name=\"b\" macro_type=\"2\" play_times=\"1\" delay_type=\"2\" "
            u"delay_time=\"15\">\r\n"
            u"<record_item/>\r\n</macro_item>\r\n</macro>\r\n");
}

TEST_F(MacroFileTest, ExportThenImportAddsTheSameMacrosAgainEachTime) {
  const int one = AddMacro(u"one", 0, 2, {{2, 65}, {1, 30}, {3, 65}, {6, 3}});
  AddMacro(u"two", 1, 1, {{4, 1}, {5, 1}, {7, 3}});
  const Rows before = Macros();
  const auto single = File("one.xml"), set = File("all.xml");
  // Both files are written before the first import, so the set file holds exactly the two original
  // macros.
  ASSERT_EQ(ExportMacro(store_, one, single), FileStatus::kOk);
  ASSERT_EQ(ExportMacroSet(store_, set), FileStatus::kOk);

  for (int time = 1; time <= 2; ++time) EXPECT_EQ(ImportMacros(store_, single).status, FileStatus::kOk);
  EXPECT_EQ(ImportMacros(store_, set).status, FileStatus::kOk);
  const Rows after = Macros();
  // Two originals, one macro from each of the two single imports and two from the set make 6. Rows
  // 2 and 3 are the single imports, rows 4 and 5 the set.
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(Rows(after.begin(), after.begin() + 2), before);
  EXPECT_EQ(after[2], before[0]);
  EXPECT_EQ(after[3], before[0]) << "a second import is a second macro of the same name";
  EXPECT_EQ(Rows(after.begin() + 4, after.end()), before);
}

// One file to import with the result expected of it. The two limit counts come last and default to
// 0, so only cases that exceed a limit need to give them.
struct HostileMacro {
  const char* name;
  std::string bytes;
  FileStatus status;
  // Counts refused events, and a refused macro counts as itself plus its events: a bad play mode
  // on a macro with one event gives 2, a single bad event in a good macro gives 1.
  int skipped;
  size_t macros;  // stored afterwards
  int macros_over_limit = 0;
  int events_over_limit = 0;
};

class MacroHostileTest : public MacroFileTest, public ::testing::WithParamInterface<HostileMacro> {};

// Puts the pieces together without escaping, so a case can place raw control bytes, invalid UTF-8
// or a character reference in the name.
std::string Single(const std::string& info, const std::string& items, const std::string& name = "m") {
  return "<macro><macroinfo macro_name=\"" + name + "\" " + info + "/><macroitems>" + items +
         "</macroitems></macro>";
}
// Settings and an event that are within range, so that a case fails only by the one part it
// changes.
constexpr char kInfo[] = "macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"";
constexpr char kKey[] = "<item index=\"0\" type=\"2\" value=\"65\" timestamp=\"0\"/>";

std::string ManyEvents(int count) {
  std::string items;
  for (int i = 0; i < count; ++i) items += kKey;
  return Single(kInfo, items);
}

// These macros have neither name nor events; the import accepts them, so nothing but the macro
// limit can leave one out.
std::string ManyMacros(int count) {
  std::string bytes = "<macro>";
  for (int i = 0; i < count; ++i)
    bytes += "<macro_item " + std::string(kInfo) + "><record_item/></macro_item>";
  return bytes + "</macro>";
}

TEST_P(MacroHostileTest, StoresOnlyWhatIsInRange) {
  const HostileMacro& c = GetParam();
  const ImportResult result = ImportMacros(store_, Write("h.xml", c.bytes));
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.skipped, c.skipped);
  EXPECT_EQ(result.macros_over_limit, c.macros_over_limit);
  EXPECT_EQ(result.events_over_limit, c.events_over_limit);
  EXPECT_EQ(Macros().size(), c.macros);
  // Reads the table itself, not the import's own counts, so a value that was stored though
  // reported as skipped is caught too.
  for (const auto& row : Query("SELECT type, value FROM t_macrorecord")) {
    EXPECT_GE(std::stoi(row[0]), 1);
    EXPECT_LE(std::stoi(row[0]), 7);
    EXPECT_LE(std::stoi(row[1]), 65535);
  }
  // The total over the whole table can stand for the limit of one macro because no case stores
  // events for more than one macro.
  EXPECT_LE(std::stoi(QueryValue(DbPath(), "SELECT count(*) FROM t_macrorecord")), kMaxMacroEvents);
}

// The truncated case cuts after 60 bytes, just behind the opening quote of play_times, so the XML
// itself is broken and nothing is stored. A well-formed file with bad values is instead read with
// kOk and only the bad parts are left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroHostileTest,
    ::testing::Values(
        HostileMacro{"Sane", Single(kInfo, kKey), FileStatus::kOk, 0, 1},
        HostileMacro{"Empty", "", FileStatus::kMalformed, 0, 0},
        HostileMacro{"WrongRoot", "<profile/>", FileStatus::kWrongRoot, 0, 0},
        HostileMacro{"Truncated", Single(kInfo, kKey).substr(0, 60), FileStatus::kMalformed, 0, 0},
        HostileMacro{"UnknownEventType", Single(kInfo, "<item type=\"8\" value=\"1\"/>" + std::string(kKey)),
                     FileStatus::kOk, 1, 1},
        HostileMacro{"MouseButtonThatIsNoBit", Single(kInfo, "<item type=\"4\" value=\"3\"/>"),
                     FileStatus::kOk, 1, 1},
        HostileMacro{"DelayBeyondTwoBytes", Single(kInfo, "<item type=\"1\" value=\"70000\"/>"),
                     FileStatus::kOk, 1, 1},
        HostileMacro{"PlayModeOutOfRange",
                     Single("macro_type=\"3\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"", kKey),
                     FileStatus::kOk, 2, 0},
        // Not decoded: U+FFFD stored would show as a broken character in every list.
        HostileMacro{"NameNotUtf8", Single(kInfo, kKey, "Ctrl \xC3( C"), FileStatus::kOk, 2, 0},
        HostileMacro{"EventTextNotUtf8",
                     Single(kInfo, "<item desc=\"\xFF\" type=\"2\" value=\"65\"/>" + std::string(kKey)),
                     FileStatus::kOk, 1, 1},
        HostileMacro{"NameWithAnEncodedSurrogate", Single(kInfo, kKey, "a\xED\xA0\x80"), FileStatus::kOk, 2,
                     0},
        HostileMacro{"NameWithAReplacementCharacterReference", Single(kInfo, kKey, "a&#xFFFD;"),
                     FileStatus::kOk, 2, 0},
        // A name that would drive the terminal or the list it is shown in: the macro is left out.
        HostileMacro{"NameWithAnEscapeSequence", Single(kInfo, kKey, "\x1b]0;owned\x07m"), FileStatus::kOk, 2,
                     0},
        HostileMacro{"NameWithACarriageReturn", Single(kInfo, kKey, "m\rx"), FileStatus::kOk, 2, 0},
        HostileMacro{"NameWithAC1Control",
                     Single(kInfo, kKey,
                            "\xC2\x9B"
                            "2J"),
                     FileStatus::kOk, 2, 0},
        HostileMacro{"NameInAnotherScript", Single(kInfo, kKey, "\xE5\xAE\x8F 1"), FileStatus::kOk, 0, 1},
        HostileMacro{"TooManyEventsForTheMouse", ManyEvents(100000), FileStatus::kOk, 0, 1, 0,
                     100000 - kMaxMacroEvents},
        HostileMacro{"TooManyEventsInAMacroLeftOutAnyway",
                     Single("macro_type=\"9\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"",
                            [] {
                              std::string items;
                              // Two events more than a macro may hold. As the macro is refused for
                              // its type 9, all of them count as skipped together with the macro,
                              // kMaxMacroEvents + 3, and none as over the limit.
                              for (int i = 0; i < kMaxMacroEvents + 2; ++i) items += kKey;
                              return items;
                            }()),
                     FileStatus::kOk, kMaxMacroEvents + 3, 0},
        HostileMacro{"TooManyMacros", ManyMacros(kMaxStoredMacros + 3), FileStatus::kOk, 0,
                     static_cast<size_t>(kMaxStoredMacros), 3}),
    CaseName());

// The limit is the macro list's, not the file's: files imported one after another stop at it too, and
// the notice names the limit rather than values out of range.
TEST_F(MacroFileTest, ImportsStopAtTheMacroListsLimit) {
  // The notice is compared word for word below, so the language has to be English whatever an
  // earlier test chose.
  SetLanguageFolder(std::filesystem::path(KORVANE_DATA_DIR) / "language");
  SetCurrentLanguageId(kLanguageEnglish);
  // Leaves room for five macros, so a file of ten is split: five are added and five are counted as
  // over the limit.
  for (int n = 0; n < kMaxStoredMacros - 5; ++n) AddMacro(u"old", 0, 1, {});
  const auto file = Write("ten.xml", ManyMacros(10));
  ImportResult result = ImportMacros(store_, file);
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.skipped, 0);
  EXPECT_EQ(result.macros_over_limit, 5);
  EXPECT_EQ(result.macros_added, 5);
  EXPECT_EQ(Macros().size(), static_cast<size_t>(kMaxStoredMacros));
  EXPECT_EQ(LeftOutText(result), u"The macro list holds at most 255 macros. Macros of the file left out: 5");

  // With the list full, the same file adds nothing and all ten are counted, yet the status stays
  // kOk: reaching the limit is not a failed import.
  result = ImportMacros(store_, file);
  EXPECT_EQ(result.status, FileStatus::kOk);
  EXPECT_EQ(result.macros_over_limit, 10);
  EXPECT_EQ(result.macros_added, 0);
  EXPECT_EQ(Macros().size(), static_cast<size_t>(kMaxStoredMacros));

  // Each count that is not zero gives its own line, joined by a line break without one at the end;
  // a result with nothing left out gives an empty text.
  EXPECT_EQ(LeftOutText({FileStatus::kOk, 2, 0, 7}),
            u"Values out of range were left out: 2\nA macro holds at most 255 events. Events of the file "
            u"left out: 7");
  EXPECT_EQ(LeftOutText({}), u"");
}

TEST_F(MacroFileTest, AFailureHalfWayKeepsNoMacroOfTheFile) {
  AddMacro(u"one", 0, 1, {{2, 65}});
  AddMacro(u"two", 0, 1, {{2, 66}});
  const auto set = File("all.xml");
  ASSERT_EQ(ExportMacroSet(store_, set), FileStatus::kOk);
  // The trigger must come after the AddMacro calls, as it would refuse the original event with
  // value 66 as well. On import it lets macro "one" through and fails at the event of "two", when
  // part of the file has already been inserted.
  Query(
      "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 66 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(ImportMacros(store_, set).status, FileStatus::kNotStored);
  // Only the two originals remain. If the import did not undo its earlier inserts, the copy of
  // "one" would make it at least 3.
  EXPECT_EQ(Macros().size(), 2u);
}

}  // namespace
