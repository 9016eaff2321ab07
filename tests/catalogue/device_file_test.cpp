/*
 * Reads one complete device description, whole and with small edits, and checks both the record
 * that ReadDeviceFile fills and the order fault that FindMisplacedElement reports. The reader
 * looks for elements in a fixed order and moves forward, so an element in the wrong place mostly
 * reads as a missing one. The order check exists to name such an element, and its cases repeat
 * some of the reader's edits to show that the two agree. A missing part leaves an optional without
 * a value or a field at its default, and the read still succeeds.
 */
#include "catalogue/device_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/fixture_files.h"
#include "test_support/temp_dir.h"

namespace {

// The order of the elements is part of the data, and the edits below search for exact pieces of
// this text. There are six dpi stages although dpi_count is 5, so the tests can tell stages that
// are present from stages that are counted.
const std::string kSaneDeviceFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<mouse>
  <image_file mouse_img="glide.png"/>
  <menu light="1"/>
  <custom show_dpitips="1" show_savetips="1" show_lod="1" show_sensor="1" show_respondtime="1"/>
  <firmware url="http://fw" public_key="beef"/>
  <mouse_key>
    <key name="190" key_value="0" direction="0" rect="120#300#85" func_desc="106" dashed="0" func_type="1" func_value="1"/>
    <key name="191" key_value="1" direction="1" rect="330#520#70" func_desc="107" dashed="1" func_type="1" func_value="3"/>
  </mouse_key>
  <mouse_info>
    <light_info>
      <light_1 enable="1"/><light_2 enable="1"/><light_3 enable="1"/>
      <light_4 enable="1"/><light_5 enable="1"/><light_6 enable="1"/>
    </light_info>
    <dpi_info default_dpi="2" dpi_count="5" sensor="150">
      <dpi_1 value="800" color="#FF0000"/>
      <dpi_2 value="1600" color="#00FF00"/>
      <dpi_3 value="3200" color="#FF8000"/>
      <dpi_4 value="6400" color="#FFFF00"/>
      <dpi_5 value="12800" color="#00FFFF"/>
      <dpi_6 value="26000" color="#FF00FF"/>
    </dpi_info>
    <report_rate default_value="1" max_hz="8000"/>
    <sleep_light value="60"/>
    <move_wakeup value="1"/>
    <move_closelight value="0"/>
    <lod value="2"/>
    <button_respondtime value="8"/>
  </mouse_info>
</mouse>
)";

class DeviceFileReading : public testing::Test {
 protected:
  // Writes to the same path and fills the same record on every call, so a second read in a test
  // must clear what the first one left.
  bool Read(const std::string& text) {
    return ReadDeviceFile(WriteFixture(dir_.path() / "device" / "glide.xml", text), description_);
  }
  TempDir dir_;
  DeviceDescription description_;
};

TEST_F(DeviceFileReading, SaneFileGivesEveryField) {
  ASSERT_TRUE(Read(kSaneDeviceFile));
  const DeviceDescription& d = description_;
  EXPECT_EQ(d.mouse_image, u"glide.png");
  // An optional with three states: true, false, and no value when the file has no menu element.
  // Comparing it with true also fails, without a crash, when there is no value.
  EXPECT_EQ(d.has_lights, true);
  ASSERT_TRUE(d.show_flags);
  EXPECT_TRUE(d.show_flags->dpi_tips && d.show_flags->save_tips && d.show_flags->lod &&
              d.show_flags->sensor && d.show_flags->respond_time);
  EXPECT_EQ(d.firmware_url, u"http://fw");
  EXPECT_EQ(d.firmware_public_key, u"beef");

  EXPECT_TRUE(d.has_buttons);
  ASSERT_EQ(d.buttons.size(), 2u);
  const DeviceButton& left = d.buttons[0];
  EXPECT_EQ(left.name, u"190");
  // The attribute is kept twice, as written and as the number of a text to look up.
  EXPECT_EQ(left.name_text_id, 190);
  EXPECT_EQ(left.key_value, 0);
  EXPECT_EQ(left.direction, 0);
  EXPECT_EQ(left.x1, 120);  // callout from (120, 85) to (300, 85)
  EXPECT_EQ(left.x2, 300);
  EXPECT_EQ(left.y, 85);
  EXPECT_EQ(left.func_desc, u"106");
  EXPECT_EQ(left.func_desc_text_id, 106);
  EXPECT_FALSE(left.dashed);
  EXPECT_EQ(left.func_type, 1);
  EXPECT_EQ(left.func_value, 1);
  EXPECT_TRUE(d.buttons[1].dashed);
  EXPECT_EQ(d.buttons[1].func_value, 3);

  ASSERT_TRUE(d.light_zones);
  EXPECT_EQ(*d.light_zones, (std::array<bool, 6>{true, true, true, true, true, true}));

  ASSERT_TRUE(d.dpi);
  EXPECT_EQ(d.dpi->default_dpi, 2);
  EXPECT_EQ(d.dpi->dpi_count, 5);
  // The sensor attribute is written on dpi_info but stored in the description itself, not in the
  // dpi part.
  EXPECT_EQ(d.sensor_id, 150);
  EXPECT_TRUE(d.dpi->stages[2].present);
  EXPECT_EQ(d.dpi->stages[2].value, 3200);
  EXPECT_EQ(d.dpi->stages[2].colour, u"#FF8000");
  // Red lies in the lowest byte: for #FF8000 that is 0xFF + 0x80 * 256 + 0x00 * 65536 = 255 +
  // 32768 = 33023.
  EXPECT_EQ(d.dpi->stages[2].rgb, 33023u);
  EXPECT_TRUE(d.dpi->stages[2].colour_valid);
  // The sixth stage is read although dpi_count is 5: the count does not limit the reading.
  EXPECT_EQ(d.dpi->stages[5].value, 26000);

  EXPECT_EQ(d.performance.report_rate, 1);
  // max_hz is an attribute of report_rate but is stored beside the performance values, not among
  // them.
  EXPECT_EQ(d.max_report_rate_hz, 8000);
  EXPECT_EQ(d.performance.sleep_light, 60);
  EXPECT_EQ(d.performance.move_wakeup, 1);
  EXPECT_EQ(d.performance.move_closelight, 0);
  EXPECT_EQ(d.performance.lod, 2);
  EXPECT_EQ(d.performance.button_respondtime, 8);
}

struct BrokenDeviceCase {
  const char* name;
  std::vector<Edit> edits;
  std::function<void(const DeviceDescription&)> check;
};

TEST_F(DeviceFileReading, OneBrokenFieldPerCase) {
  // Values that cannot be read fall back without failing the file: key_value "right" gives 0, the
  // same number as the first button, and "120#300" leaves y at 0. Switches are on only for exactly
  // "1", so light="yes" and dashed="2" both mean off. A missing menu is different from
  // light="yes": it gives no value instead of false.
  const BrokenDeviceCase cases[] = {
      {"no_image_file",
       {{R"(<image_file mouse_img="glide.png"/>)", ""}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.mouse_image);
         // The failed search for image_file keeps its place, so the menu behind it is still found.
         EXPECT_EQ(d.has_lights, true);
       }},
      {"light_other_than_1_hides_the_page",
       {{R"(light="1")", R"(light="yes")"}},
       [](const DeviceDescription& d) { EXPECT_EQ(d.has_lights, false); }},
      {"no_menu_leaves_the_page_as_it_was",
       {{R"(<menu light="1"/>)", ""}},
       [](const DeviceDescription& d) { EXPECT_FALSE(d.has_lights); }},
      {"one_show_flag_off",
       {{R"(show_lod="1")", R"(show_lod="0")"}},
       [](const DeviceDescription& d) {
         // ASSERT leaves only this lambda, so the loop goes on with the next case; it guards the
         // dereferences below.
         ASSERT_TRUE(d.show_flags);
         EXPECT_FALSE(d.show_flags->lod);
         EXPECT_TRUE(d.show_flags->sensor);
       }},
      {"missing_show_flag_is_off",
       {{R"( show_respondtime="1")", ""}},
       [](const DeviceDescription& d) { EXPECT_FALSE(d.show_flags->respond_time); }},
      {"custom_before_menu_is_passed_by",
       {{R"(<menu light="1"/>)", ""}, {"<firmware ", R"(<menu light="0"/><firmware )"}},
       [](const DeviceDescription& d) {
         // The 0 comes from the menu that now stands after custom. Finding it moves the reader
         // past custom, so there are no show flags at all, rather than flags that are all off.
         EXPECT_EQ(d.has_lights, false);
         EXPECT_FALSE(d.show_flags);
       }},
      {"no_firmware",
       {{R"(<firmware url="http://fw" public_key="beef"/>)", ""}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.firmware_url);
         // The address has no value when the element is missing, but the key is a plain string and
         // is just empty.
         EXPECT_EQ(d.firmware_public_key, u"");
       }},
      {"no_mouse_key",
       {{"<mouse_key>", "<buttons>"}, {"</mouse_key>", "</buttons>"}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.has_buttons);
         EXPECT_TRUE(d.buttons.empty());
       }},
      {"rect_with_two_parts",
       {{R"(rect="120#300#85")", R"(rect="120#300")"}},
       [](const DeviceDescription& d) { EXPECT_EQ(d.buttons[0].y, 0); }},
      {"dashed_other_than_1_is_solid",
       {{R"(dashed="1")", R"(dashed="2")"}},
       [](const DeviceDescription& d) { EXPECT_FALSE(d.buttons[1].dashed); }},
      {"key_value_not_a_number",
       {{R"(key_value="1")", R"(key_value="right")"}},
       [](const DeviceDescription& d) { EXPECT_EQ(d.buttons[1].key_value, 0); }},
      {"light_zone_disabled",
       {{R"(<light_3 enable="1"/>)", R"(<light_3 enable="0"/>)"}},
       [](const DeviceDescription& d) {
         // Zones count from 0 here and from 1 in the file: light_3 is the third entry, index 2.
         EXPECT_EQ(*d.light_zones, (std::array<bool, 6>{true, true, false, true, true, true}));
       }},
      {"light_zone_missing",
       {{R"(<light_6 enable="1"/>)", ""}},
       [](const DeviceDescription& d) { EXPECT_FALSE((*d.light_zones)[5]); }},
      {"short_colour_is_not_a_colour",
       {{R"(color="#FF8000")", R"(color="#F80")"}},
       [](const DeviceDescription& d) {
         // "#F80" is not widened to six digits. Its rgb of 0 is also the value of black, so only
         // colour_valid tells a bad colour from a black one.
         EXPECT_EQ(d.dpi->stages[2].rgb, 0u);
         EXPECT_FALSE(d.dpi->stages[2].colour_valid);
         EXPECT_EQ(d.dpi->stages[2].value, 3200);
       }},
      {"missing_stage_keeps_its_values",
       {{R"(<dpi_3 value="3200" color="#FF8000"/>)", ""}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.dpi->stages[2].present);
         // A gap does not end the list: dpi_4 is still found after the missing dpi_3.
         EXPECT_TRUE(d.dpi->stages[3].present);
       }},
      {"stages_out_of_order_are_passed_by",
       {{R"(<dpi_1 value="800" color="#FF0000"/>)", ""},
        {"<dpi_3 ", R"(<dpi_1 value="800" color="#FF0000"/><dpi_3 )"}},
       [](const DeviceDescription& d) {  // dpi_2, dpi_1, dpi_3...: dpi_1 is found, then dpi_2 lies behind
         EXPECT_TRUE(d.dpi->stages[0].present);
         EXPECT_FALSE(d.dpi->stages[1].present);
         // The failed search for dpi_2 leaves the reader at dpi_1, and dpi_3 follows it, so just
         // one stage is lost.
         EXPECT_TRUE(d.dpi->stages[2].present);
       }},
      {"no_dpi_info_still_reads_performance",
       {{"<dpi_info ", "<dpi_data "}, {"</dpi_info>", "</dpi_data>"}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.dpi);
         EXPECT_EQ(d.performance.report_rate, 1);
         // The performance elements stand beside dpi_info, not inside it, so they do not depend on
         // it.
         EXPECT_EQ(d.performance.button_respondtime, 8);
       }},
      {"dpi_info_before_light_info_is_still_read",
       {{"<light_info>", R"(<dpi_info default_dpi="4" dpi_count="3"/><light_info>)"}},
       [](const DeviceDescription& d) {
         // Now there are two dpi_info elements, and the first one wins: 4 comes from the added
         // one, 2 would come from the original. The search therefore does not start behind
         // light_info.
         EXPECT_EQ(d.dpi->default_dpi, 4);
         EXPECT_TRUE(d.light_zones);
       }},
      {"lod_before_sleep_light_is_passed_by",
       {{R"(<lod value="2"/>)", ""}, {"<sleep_light", R"(<lod value="2"/><sleep_light)"}},
       [](const DeviceDescription& d) {
         // The only lod now lies before sleep_light and is lost, but the search for
         // button_respondtime goes on from the last element found.
         EXPECT_FALSE(d.performance.lod);
         EXPECT_EQ(d.performance.button_respondtime, 8);
       }},
      {"no_fastest_rate_reads_as_0",
       {{R"( max_hz="8000")", ""}},
       [](const DeviceDescription& d) {
         // 0 stands for a file that names no fastest rate; the default rate on the same element is
         // still read.
         EXPECT_EQ(d.max_report_rate_hz, 0);
         EXPECT_EQ(d.performance.report_rate, 1);
       }},
      {"missing_performance_element",
       {{R"(<move_wakeup value="1"/>)", ""}},
       [](const DeviceDescription& d) {
         EXPECT_FALSE(d.performance.move_wakeup);
         EXPECT_EQ(d.performance.move_closelight, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kSaneDeviceFile;
    for (const Edit& edit : c.edits) text = Broken(text, edit.first, edit.second);
    // description_ still holds the case before, so the checks for missing values also show that
    // the reader starts from an empty record.
    ASSERT_TRUE(Read(text));
    c.check(description_);
  }
}

// The order check agrees with the reader: what the reader passes by is named with the element it looks
// for first, and what it still finds (a level of its own, another pass) is not.
TEST_F(DeviceFileReading, TheOrderCheckNamesTheFirstElementTheReaderPassesBy) {
  // Some edits rename the original element so that only the moved one is left. With the full
  // mouse_info still behind mouse_key, the reader would find that one and nothing would be
  // misplaced. The last case puts the only light_info at the end of mouse_info and expects no
  // report, because it is looked for in a pass of its own.
  const struct {
    const char* name;
    std::vector<Edit> edits;
    const char16_t* element;  // null: nothing passed by
    // The element looked for just before the misplaced one, which need not be the one it was moved
    // in front of. An early lod is put before sleep_light, but the reader asks for sleep_light,
    // move_wakeup, move_closelight and then lod, so the name here is move_closelight.
    const char16_t* after;
  } cases[] = {
      {"sane", {}, nullptr, nullptr},
      {"custom_before_menu",
       {{R"(<menu light="1"/>)", ""}, {"<firmware ", R"(<menu light="0"/><firmware )"}},
       u"custom",
       u"menu"},
      {"mouse_info_before_mouse_key",
       {{"<mouse_key>", "<mouse_info/><mouse_key>"},
        {"<mouse_info>", "<later_info>"},
        {"</mouse_info>", "</later_info>"}},
       u"mouse_info",
       u"mouse_key"},
      {"light_3_before_light_2",
       {{R"(<light_2 enable="1"/>)", ""}, {"<light_4 ", R"(<light_2 enable="1"/><light_4 )"}},
       u"light_3",
       u"light_2"},
      {"report_rate_before_dpi_info",
       {{R"(<report_rate default_value="1" max_hz="8000"/>)", ""},
        {"<dpi_info ", R"(<report_rate default_value="1"/><dpi_info )"}},
       u"report_rate",
       u"dpi_info"},
      {"lod_before_sleep_light",
       {{R"(<lod value="2"/>)", ""}, {"<sleep_light", R"(<lod value="2"/><sleep_light)"}},
       u"lod",
       u"move_closelight"},
      {"dpi_1_after_dpi_2",
       {{R"(<dpi_1 value="800" color="#FF0000"/>)", ""},
        {"<dpi_3 ", R"(<dpi_1 value="800" color="#FF0000"/><dpi_3 )"}},
       u"dpi_2",
       u"dpi_1"},
      {"light_info_last_is_still_read",
       {{"<light_info>", "<light_list>"},
        {"</light_info>", "</light_list>"},
        {"</mouse_info>", R"(<light_info><light_1 enable="1"/></light_info></mouse_info>)"}},
       nullptr,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kSaneDeviceFile;
    for (const Edit& edit : c.edits) text = Broken(text, edit.first, edit.second);
    const std::optional<MisplacedElement> misplaced =
        FindMisplacedElement(WriteFixture(dir_.path() / "device" / "glide.xml", text));
    // A null element means that no report is expected. The pass must end here, since comparing a
    // string with a null pointer is undefined.
    if (!c.element) {
      EXPECT_FALSE(misplaced);
      continue;
    }
    // Unlike an ASSERT inside a check lambda, this one ends the whole test; going on would read an
    // optional without a value.
    ASSERT_TRUE(misplaced);
    EXPECT_EQ(misplaced->element, c.element);
    EXPECT_EQ(misplaced->after, c.after);
  }
}

TEST_F(DeviceFileReading, UnusableFileGivesFalseAndAnEmptyRecord) {
  // Fills the record first, so that the empty fields after the failed read show it was cleared.
  ASSERT_TRUE(Read(kSaneDeviceFile));
  EXPECT_FALSE(Read(Broken(kSaneDeviceFile, "</mouse_key>", "")));
  // The buttons stand before the missing end tag, yet none are kept: a file that is not
  // well-formed gives nothing, not the part up to the break.
  EXPECT_FALSE(description_.has_buttons);
  EXPECT_FALSE(description_.dpi);
  EXPECT_FALSE(ReadDeviceFile(dir_.path() / "device" / "absent.xml", description_));
  // A well-formed file with another root element reads as true with an empty record, so true alone
  // does not mean that a mouse was described.
  EXPECT_TRUE(Read("<other/>"));
  EXPECT_FALSE(description_.mouse_image);
}

// Needs no fixture, because the path is only put together from names. Paths compare part by part,
// so the kind of separator does not matter.
TEST(DeviceFilePath, IsDeviceFolderPlusAttributeAndXml) {
  EXPECT_EQ(DeviceFilePath("/opt/k", u"glide"), std::filesystem::path("/opt/k/device/glide.xml"));
}

}  // namespace
