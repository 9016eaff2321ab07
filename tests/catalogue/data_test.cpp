// Checks the data Korvane ships (config.xml, device files, language files, model pictures), as a device
// database is checked in CI: every file loads, every text id in use exists in every language, ids and
// colours parse, and the defaults fit the model's sensor.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "catalogue/catalogue_values.h"
#include "catalogue/device_catalogue.h"
#include "catalogue/device_file.h"
#include "catalogue/display_name.h"
#include "catalogue/fixture_files.h"
#include "catalogue/ini_file.h"
#include "catalogue/language.h"
#include "catalogue/startup_config.h"
#include "catalogue/text_ids.h"
#include "protocol/dpi_rules.h"
#include "protocol/sensors.h"
#include "test_support/temp_dir.h"
#include "xml/xml_document.h"

namespace fs = std::filesystem;

namespace {

class ShippedData : public testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("KORVANE_DATA_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "KORVANE_DATA_DIR is not set";
    data_ = dir;
    ASSERT_TRUE(ReadDeviceCatalogue(data_ / "config.xml", data_ / "skins" / "default", catalogue_));
    for (const DeviceModel& model : catalogue_.models) {
      DeviceDescription description;
      ASSERT_TRUE(ReadDeviceFile(DeviceFilePath(data_, model.device_attr), description))
          << WideToUtf8(model.device_attr);
      devices_.push_back(std::move(description));
    }
  }

  std::vector<fs::path> Files(const fs::path& folder, const std::string& extension) const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(data_ / folder)) {
      if (entry.path().extension() == extension) out.push_back(entry.path());
    }
    return out;
  }

  fs::path data_;
  DeviceCatalogue catalogue_;
  std::vector<DeviceDescription> devices_;
};

// Width and height from a PNG header; false when the file is not a PNG.
bool PngSize(const fs::path& file, int& width, int& height) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes, 1 << 24) || bytes.size() < 24 ||
      bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    return false;
  }
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  width = static_cast<int>(be32(16));
  height = static_cast<int>(be32(20));
  return true;
}

bool IsHexText(const std::u16string& text, size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return false;
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

TEST_F(ShippedData, EveryXmlFileIsWellFormed) {
  std::vector<fs::path> files = Files("device", ".xml");
  files.push_back(data_ / "config.xml");
  for (const fs::path& file : files) {
    XmlDocument xml;
    EXPECT_TRUE(xml.LoadFile(file)) << file << ": " << WideToUtf8(xml.GetResultText());
  }
}

TEST_F(ShippedData, ConfigNamesTheApplicationAndItsLanguages) {
  EXPECT_TRUE(catalogue_.software.present);
  EXPECT_EQ(catalogue_.software.caption, u"Korvane");
  EXPECT_FALSE(catalogue_.software.version.empty());
  EXPECT_TRUE(catalogue_.software.upgrade_url.empty())
      << "the shipped data names no update server: no start asks one until a publisher configures it";
  const std::u16string& key = catalogue_.software.upgrade_public_key;
  std::array<uint8_t, 32> parsed{};
  EXPECT_TRUE(key.empty() || ParsePublicKeyHex(key, parsed)) << "upgrade public_key is not 64 hex digits";

  XmlDocument xml;
  ASSERT_TRUE(xml.LoadFile(data_ / "config.xml"));
  ASSERT_TRUE(xml.FindElement(u"config") && xml.EnterElement() && xml.FindElement(u"language.info"));
  const int default_language = AtoI(xml.GetAttribute(u"default_lan"));
  std::set<int> listed;
  ASSERT_TRUE(xml.EnterElement());
  while (xml.FindElement(u"lan")) listed.insert(AtoI(xml.GetAttribute(u"value")));
  EXPECT_TRUE(listed.count(default_language));
  EXPECT_TRUE(listed.count(1033)) << "English is the fallback language and must be shipped";
  for (int id : listed) EXPECT_TRUE(fs::exists(data_ / "language" / (std::to_string(id) + ".lan"))) << id;

  // Every language of the options page ships, and every listed one has a name in that list.
  SetSupportedLanguages({listed.begin(), listed.end()});
  EXPECT_EQ(LanguageChoices().size(), 12u);
  EXPECT_EQ(LanguageChoices().size(), listed.size());
  ClearSupportedLanguages();
}

// Names made up in one language (macros from text 351, copies with text 31) are recognised by fixed words
// when another language shows them, so those texts must be exactly those words: otherwise a name picks up
// stray letters or loses its number on the way through the languages.
TEST_F(ShippedData, DefaultNamesSurviveEveryLanguageChange) {
  SetLanguageFolder(data_ / "language");
  const int kRecognising[] = {1033, 2052, 1028, 1041, 1049, 1033};
  std::u16string macro = u"Custom 2";
  std::u16string copy = u"Macro1 Copy";
  for (int language : kRecognising) {
    SetCurrentLanguageId(language);
    macro = TranslateFunctionName(macro);
    copy = TranslateFunctionName(copy);
    EXPECT_EQ(macro, GetLanText(text_id::kCustomWord) + u" 2") << language;
    EXPECT_EQ(copy, u"Macro1 " + GetLanText(text_id::kCopyWord)) << language;
  }
  ASSERT_TRUE(ReadStartupConfig(data_ / "config.xml"));
  for (int language : SupportedLanguages()) {
    SetCurrentLanguageId(language);
    EXPECT_EQ(TranslateMacroName(u"Custom 3"), GetLanText(text_id::kCustomWord) + u" 3") << language;
    EXPECT_EQ(TranslateMacroName(u"自定义 3 Copy"),
              GetLanText(text_id::kCustomWord) + u" 3 " + GetLanText(text_id::kCopyWord))
        << language;
    EXPECT_EQ(TranslateProfileName(u"Profile 4"), GetLanText(text_id::kProfileWord) + u" 4") << language;
  }
  ClearSupportedLanguages();
  SetLanguageFolder({});
  SetCurrentLanguageId(kLanguageChineseSimplified);
}

TEST_F(ShippedData, ModelIdsParseAndAreUnique) {
  ASSERT_FALSE(catalogue_.models.empty());
  std::set<int> types;
  for (const DeviceModel& model : catalogue_.models) {
    EXPECT_GT(model.device_type, 0);
    EXPECT_NE(model.device_type, 101) << "101 is the type of a device with an unknown device id";
    EXPECT_TRUE(types.insert(model.device_type).second) << "device_type " << model.device_type << " twice";
    EXPECT_FALSE(model.name.empty());
    EXPECT_TRUE(fs::exists(model.image_path)) << model.image_path;
  }
  std::set<std::tuple<uint32_t, uint32_t, std::u16string>> identifiers;
  XmlDocument xml;  // the raw texts, to see that vid and pid are written as plain hexadecimal
  ASSERT_TRUE(xml.LoadFile(data_ / "config.xml"));
  ASSERT_TRUE(xml.FindElement(u"config") && xml.EnterElement() && xml.FindElement(u"device") &&
              xml.EnterElement());
  while (xml.FindElement(u"mouse")) {
    ASSERT_TRUE(xml.EnterElement());
    while (xml.FindElement(u"mode")) {
      EXPECT_TRUE(IsHexText(xml.GetAttribute(u"vid"), 4)) << WideToUtf8(xml.GetAttribute(u"vid"));
      EXPECT_TRUE(IsHexText(xml.GetAttribute(u"pid"), 4)) << WideToUtf8(xml.GetAttribute(u"pid"));
    }
    xml.LeaveElement();
  }
  for (const DeviceModel& mode : catalogue_.modes) {
    EXPECT_TRUE(mode.mode == 0 || mode.mode == 1) << mode.mode;
    EXPECT_EQ(mode.device_id.size(), 4u) << "a shorter dev_id accepts any device behind the ids";
    EXPECT_TRUE(identifiers.insert({mode.vendor_id, mode.product_id, mode.device_id}).second)
        << "the same identifier twice";
  }
}

// One model's device file against its picture and its sensor. Each failure of the file as a whole names
// it: an element the reader passes by, a sensor without a row in the sensor table.
void CheckDeviceFile(const fs::path& data, const DeviceModel& model) {
  static const std::set<int> kReportRates = {8, 4, 2, 1, 16, 32, 64};
  static const std::set<int> kSleepTimes = {6, 12, 30, 36, 60, 90, 120, 180};
  const fs::path file = DeviceFilePath(data, model.device_attr);
  const std::string name = file.lexically_relative(data).string();
  SCOPED_TRACE(name);
  // Out of order, the file reads as one without the elements passed by, and the checks below would
  // blame their values.
  if (const std::optional<MisplacedElement> misplaced = FindMisplacedElement(file)) {
    ADD_FAILURE() << name << ": element <" << WideToUtf8(misplaced->element) << "> must come after <"
                  << WideToUtf8(misplaced->after) << ">";
    return;
  }
  DeviceDescription d;
  ASSERT_TRUE(ReadDeviceFile(file, d));
  ASSERT_TRUE(d.mouse_image);
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(data / "skins" / "default" / "device" / WideToUtf8(*d.mouse_image), width, height));
  ASSERT_TRUE(d.has_lights && d.show_flags && d.light_zones && d.dpi);

  ASSERT_FALSE(d.buttons.empty());
  std::set<int> slots;
  for (const DeviceButton& b : d.buttons) {
    EXPECT_TRUE(slots.insert(b.key_value).second) << "key_value " << b.key_value << " twice";
    EXPECT_TRUE(b.key_value >= 0 && b.key_value <= 8) << "only slots 0 to 8 reach the mouse";
    EXPECT_TRUE(b.func_type >= 1 && b.func_type <= 9);
    for (int x : {b.x1, b.x2}) EXPECT_TRUE(x >= 0 && x < width) << "callout leaves the picture";
    EXPECT_TRUE(b.y >= 0 && b.y < height) << "callout leaves the picture";
  }
  EXPECT_TRUE(slots.count(0)) << "the left button (slot 0)";

  EXPECT_TRUE(d.dpi->dpi_count >= 1 && d.dpi->dpi_count <= 6);
  EXPECT_TRUE(d.dpi->default_dpi >= 0 && d.dpi->default_dpi < d.dpi->dpi_count);
  for (const DeviceDpiStage& stage : d.dpi->stages) {
    ASSERT_TRUE(stage.present);
    EXPECT_TRUE(stage.colour_valid) << WideToUtf8(stage.colour);
  }
  // A sensor without a row would get the limits every other sensor shares, whatever it can do.
  if (const SensorRow* sensor = FindSensor(d.sensor_id)) {
    for (const DeviceDpiStage& stage : d.dpi->stages) {
      EXPECT_EQ(NormaliseTypedDpi(sensor->id, stage.value), stage.value)
          << stage.value << " is not a value the sensor's DPI page shows";
    }
  } else {
    ADD_FAILURE() << name << ": sensor " << d.sensor_id
                  << " is not in the sensor table (src/protocol/sensors.cpp)";
  }
  if (*d.has_lights) {
    EXPECT_TRUE(std::count(d.light_zones->begin(), d.light_zones->end(), true) > 0);
  }
  EXPECT_TRUE(kReportRates.count(d.performance.report_rate.value_or(-1)));
  EXPECT_TRUE(kSleepTimes.count(d.performance.sleep_light.value_or(-1)));
  EXPECT_TRUE(d.performance.lod == 1 || d.performance.lod == 2);
  EXPECT_TRUE(d.performance.button_respondtime >= 4 && d.performance.button_respondtime <= 20);
  for (const auto& flag : {d.performance.move_wakeup, d.performance.move_closelight}) {
    EXPECT_TRUE(flag == 0 || flag == 1);
  }
  std::array<uint8_t, 32> key{};
  EXPECT_TRUE(d.firmware_public_key.empty() || ParsePublicKeyHex(d.firmware_public_key, key));
  EXPECT_TRUE(d.firmware_url.value_or(u"").empty())
      << WideToUtf8(model.device_attr) << ": no firmware server is shipped";
}

TEST_F(ShippedData, DeviceFilesFitTheirPicturesAndSensors) {
  for (const DeviceModel& model : catalogue_.models) CheckDeviceFile(data_, model);
}

// text with the empty element that starts with `element` moved before `before`.
std::string Moved(std::string text, const std::string& element, const std::string& before) {
  const size_t from = text.find(element);
  const size_t to = text.find("/>", from);
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos) << "fixture lacks: " << element;
  if (from == std::string::npos || to == std::string::npos) return text;
  const std::string moved = text.substr(from, to + 2 - from);
  text.erase(from, moved.size());
  return Broken(text, before, moved + before);
}

// The shipped data with one change to a device file: the check fails with exactly the message that
// names the file and what is wrong with it.
TEST_F(ShippedData, AWrongDeviceFileIsNamedWithWhatIsWrong) {
  std::string glide;
  ASSERT_TRUE(ReadFileBytes(data_ / "device" / "glide.xml", glide));
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {Broken(glide, R"(sensor="150")", R"(sensor="99")"),
       "device/glide.xml: sensor 99 is not in the sensor table (src/protocol/sensors.cpp)"},
      {Moved(glide, "<report_rate ", "<dpi_info "),
       "device/glide.xml: element <report_rate> must come after <dpi_info>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir copy;
    fs::copy(data_, copy.path(), fs::copy_options::recursive);
    WriteFixture(copy.path() / "device" / "glide.xml", c.text);
    testing::TestPartResultArray failures;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      for (const DeviceModel& model : catalogue_.models) CheckDeviceFile(copy.path(), model);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(c.message));
  }
}

// The virtual mouse of the model reports the rate a `max_hz` names; one it cannot report would leave
// it at its default unnoticed.
TEST_F(ShippedData, AFastestRateIsOneTheMouseCanReport) {
  for (size_t m = 0; m < devices_.size(); ++m) {
    const int max_hz = devices_[m].max_report_rate_hz;
    EXPECT_TRUE(max_hz == 0 || max_hz == 1000 || max_hz == 2000 || max_hz == 4000 || max_hz == 8000)
        << WideToUtf8(catalogue_.models[m].device_attr) << ": max_hz " << max_hz;
  }
}

// Ids that the code names in src/: literals passed to GetLanText, and constants named kText... .
std::set<int> LiteralTextIdsInSources(const fs::path& src) {
  std::set<int> ids;
  const std::regex call(R"((?:GetLanText\(\s*|\bkText\w*\s*=\s*)(\d+)\b)");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string text;
    if (!ReadFileBytes(entry.path(), text, 1 << 22)) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      ids.insert(std::stoi((*it)[1]));
    }
  }
  return ids;
}

TEST_F(ShippedData, EveryTextInUseExistsInEveryLanguage) {
  std::set<int> wanted(UiTextIds().begin(), UiTextIds().end());
  for (const DeviceDescription& d : devices_) {
    for (const DeviceButton& b : d.buttons) {
      wanted.insert(b.name_text_id);
      wanted.insert(b.func_desc_text_id);
    }
  }
  const fs::path src = data_.parent_path() / "src";
  if (fs::is_directory(src)) {
    for (int id : LiteralTextIdsInSources(src)) wanted.insert(id);
  }

  const std::vector<fs::path> files = Files("language", ".lan");
  ASSERT_FALSE(files.empty());
  std::vector<IniFile> languages(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(files[i], bytes));
    EXPECT_TRUE(bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0)
        << files[i] << " needs a byte-order mark";
    ASSERT_TRUE(languages[i].Load(files[i]));
    const IniFile::Section* section = languages[i].FindSection(u"LAN");
    ASSERT_NE(section, nullptr) << files[i];
    for (const IniFile::Entry& entry : section->entries) {
      EXPECT_EQ(IntToWide(AtoI(entry.key)), entry.key) << files[i] << ": key is not a plain decimal id";
      EXPECT_FALSE(entry.value.empty()) << files[i] << ": empty text " << WideToUtf8(entry.key);
      wanted.insert(AtoI(entry.key));  // a text present in one language must be present in all
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    for (int id : wanted) {
      EXPECT_FALSE(languages[i].GetString(u"LAN", IntToWide(id)).empty()) << files[i] << " lacks text " << id;
    }
  }
}

}  // namespace
