// Qt key events, with the native codes X11 and Wayland deliver (scan code = evdev + 8; the keysym as
// the native virtual key on X11, often none on Wayland), decoded into virtual-key codes and names.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <string>

#include "base/text.h"
#include "platform/key_event.h"

namespace {

struct Row {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* what;
  int qt_key;
  unsigned modifiers;
  // 0 in this field or in the keysym means the platform delivered none.
  std::uint32_t scan_code;
  std::uint32_t keysym;
  unsigned key_code;
  const char16_t* name;
};

constexpr unsigned kKeypad = Qt::KeypadModifier;

// The rows show which input decides. A French "A" at scan code 24 gives 65, so a letter follows
// the layout. Shift and 1 arrive as "!" but give 49 and "1", so a digit follows its position. Qt
// names both Shift keys alike: scan codes 50 and 62 separate 160 from 161, the keysym does so
// without a scan code, and with neither the left key is taken. The keypad modifier separates Home
// (36) from Num 7 (103) when Num Lock is off. Function keys count up from F1 at 112, so F13 is 124
// and F24 is 135.
const Row kRows[] = {
    {"x11_letter", Qt::Key_A, 0, 38, 'a', 65, u"A"},
    {"x11_letter_with_shift_and_ctrl", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, 38, 'A', 65, u"A"},
    {"x11_letter_of_a_french_layout", Qt::Key_A, 0, 24, 'a', 65, u"A"},  // the key Q of a US keyboard
    {"wayland_letter_scan_code_only", Qt::Key_A, 0, 38, 0, 65, u"A"},
    {"x11_digit", Qt::Key_1, 0, 10, '1', 49, u"1"},
    {"x11_digit_with_shift_keeps_its_name", Qt::Key_Exclam, Qt::ShiftModifier, 10, '!', 49, u"1"},
    {"x11_digit_zero", Qt::Key_0, 0, 19, '0', 48, u"0"},
    {"x11_left_shift", Qt::Key_Shift, 0, 50, 0xffe1, 160, u"Shift"},
    {"x11_right_shift", Qt::Key_Shift, 0, 62, 0xffe2, 161, u"RShift"},
    {"x11_left_ctrl", Qt::Key_Control, 0, 37, 0xffe3, 162, u"Ctrl"},
    {"x11_right_ctrl", Qt::Key_Control, 0, 105, 0xffe4, 163, u"RCtrl"},
    {"x11_left_alt", Qt::Key_Alt, 0, 64, 0xffe9, 164, u"Alt"},
    {"x11_right_alt_altgr", Qt::Key_AltGr, 0, 108, 0xfe03, 165, u"RAlt"},
    {"x11_left_logo", Qt::Key_Meta, 0, 133, 0xffeb, 91, u"Windows"},
    {"x11_right_logo", Qt::Key_Meta, 0, 134, 0xffec, 92, u"RWindows"},
    {"wayland_right_logo", Qt::Key_Super_R, 0, 134, 0, 92, u"RWindows"},
    {"wayland_right_ctrl", Qt::Key_Control, 0, 105, 0, 163, u"RCtrl"},
    {"keysym_only_right_shift", Qt::Key_Shift, 0, 0, 0xffe2, 161, u"RShift"},
    {"x11_keypad_7_num_lock_on", Qt::Key_7, kKeypad, 79, 0xffb7, 103, u"Num 7"},
    {"x11_keypad_7_num_lock_off", Qt::Key_Home, kKeypad, 79, 0xff95, 103, u"Num 7"},
    {"x11_keypad_5_num_lock_off", Qt::Key_Clear, kKeypad, 84, 0xff9d, 101, u"Num 5"},
    {"x11_keypad_dot_num_lock_off", Qt::Key_Delete, kKeypad, 91, 0xff9f, 110, u"Num Del"},
    {"x11_keypad_0_num_lock_off", Qt::Key_Insert, kKeypad, 90, 0xff9e, 96, u"Num 0"},
    {"x11_home_is_not_the_keypad", Qt::Key_Home, 0, 110, 0xff50, 36, u"Home"},
    {"x11_num_enter", Qt::Key_Enter, kKeypad, 104, 0xff8d, 108, u"Num Enter"},
    {"x11_enter", Qt::Key_Return, 0, 36, 0xff0d, 13, u"Enter"},
    {"x11_keypad_plus", Qt::Key_Plus, kKeypad, 86, 0xffab, 107, u"Num +"},
    {"x11_keypad_slash", Qt::Key_Slash, kKeypad, 106, 0xffaf, 111, u"Num /"},
    {"x11_f1", Qt::Key_F1, 0, 67, 0xffbe, 112, u"F1"},
    {"x11_f13", Qt::Key_F13, 0, 191, 0xffca, 124, u"F13"},
    {"x11_f24", Qt::Key_F24, 0, 202, 0xffd5, 135, u"F24"},
    {"x11_applications", Qt::Key_Menu, 0, 135, 0xff67, 93, u"Application"},
    {"x11_pause", Qt::Key_Pause, 0, 127, 0xff13, 19, u"Pause"},
    {"x11_print", Qt::Key_Print, 0, 107, 0xff61, 44, u"Print Screen"},
    {"x11_num_lock", Qt::Key_NumLock, 0, 77, 0xff7f, 144, u"Num Lock"},
    {"x11_page_up", Qt::Key_PageUp, 0, 112, 0xff55, 33, u"Page Up"},
    {"x11_minus_of_a_german_layout", Qt::Key_ssharp, 0, 20, 0xdf, 189, u"\u00DF"},
    {"x11_jis_yen", Qt::Key_yen, 0, 132, 0xa5, 137, u"\uFFE5"},
    {"offscreen_letter", Qt::Key_Q, 0, 0, 0, 81, u"Q"},
    {"offscreen_keypad_7_num_lock_off", Qt::Key_Home, kKeypad, 0, 0, 103, u"Num 7"},
    {"offscreen_keypad_enter", Qt::Key_Enter, kKeypad, 0, 0, 108, u"Num Enter"},
    {"offscreen_f20", Qt::Key_F20, 0, 0, 0, 131, u"F20"},
    {"offscreen_shift_is_the_left_one", Qt::Key_Shift, 0, 0, 0, 160, u"Shift"},
};

// Adds nothing to the base class. It gives the rows a suite of their own, so each one runs and
// fails as a separate test.
class KeyDecoding : public testing::TestWithParam<Row> {};

TEST_P(KeyDecoding, GivesTheVirtualKeyAndItsName) {
  const Row& row = GetParam();
  // The down flag is left at its default, which the check of "up" below expects to mean a press.
  platform::QtKeyInput input;
  input.qt_key = row.qt_key;
  input.modifiers = row.modifiers;
  input.native_scan_code = row.scan_code;
  input.native_virtual_key = row.keysym;
  KeyEvent event;
  ASSERT_TRUE(platform::DecodeRawKeyboardInput(input, event));
  // A decoded key has kind 2. A refused one has kind 0, as the last test here shows.
  EXPECT_EQ(event.kind, 2);
  EXPECT_EQ(event.up, 0);
  EXPECT_EQ(event.key_code, row.key_code);
  // Both names are turned into UTF-8, so a mismatch prints as text and not as a row of character
  // codes.
  EXPECT_EQ(WideToUtf8(event.name), WideToUtf8(row.name));
}

// The generator names each test after its row, so a failure reads "x11_f13" where gtest would
// otherwise print an index.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoding, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.what); });

TEST(KeyDecodingEvents, ReleaseIsUpAndAKeyWithoutCodeIsRefused) {
  platform::QtKeyInput input;
  input.qt_key = Qt::Key_A;
  input.native_scan_code = 38;
  input.native_virtual_key = 'a';
  // The one difference from a press. The key code still has to be found, or the decoder would
  // refuse the event.
  input.down = false;
  KeyEvent event;
  ASSERT_TRUE(platform::DecodeRawKeyboardInput(input, event));
  EXPECT_EQ(event.up, 1);

  // A fresh input drops the release flag and the codes of the letter. The event is kept on
  // purpose: it still holds the decoded "A", so the last two checks show that a refusal clears
  // what an earlier call left there.
  input = platform::QtKeyInput{};
  input.qt_key = Qt::Key_VolumeUp;
  input.native_scan_code = 123;  // evdev 115, a media key: no virtual-key code in the tables
  input.native_virtual_key = 0x1008ff13;
  EXPECT_FALSE(platform::DecodeRawKeyboardInput(input, event));
  EXPECT_EQ(event.kind, 0);
  EXPECT_TRUE(event.name.empty());
}

}  // namespace
