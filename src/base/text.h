// Text helpers shared by every layer: the one place where UTF-8 and UTF-16 meet, printf-style formatting
// into std::string, and decimal parsing with the semantics of the C library's atoi.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>

// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD; never fails.
std::string WideToUtf8(std::u16string_view text);

// UTF-8 -> UTF-16. Malformed sequences (overlong forms, surrogates, truncated tails, bytes above 0xF4)
// become one U+FFFD each; never fails.
std::u16string Utf8ToWide(std::string_view text);
// The same decoding into out, which must have room for text.size() units (the UTF-16 form is never
// longer than the UTF-8 one); returns the units written. For decoders that fill a buffer they own.
size_t Utf8ToWideInto(std::string_view text, char16_t* out);

// printf into a std::string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// Decimal text to int as atoi/_wtoi read it: leading white space, an optional sign, then digits up to
// the first non-digit; no digits gives 0. Values beyond the int range saturate at INT_MIN / INT_MAX.
int AtoI(std::string_view text);
int AtoI(std::u16string_view text);

// The text with every control byte (below 0x20, and 0x7F) written as "\xNN": what a device or a file
// put in a line can neither end it nor drive the terminal that shows it. Other bytes stay.
std::string EscapeControlBytes(std::string_view text);

// Text for a terminal: as EscapeControlBytes, but line breaks ("\n", and "\r\n" as a whole) and tabs
// stay, and the C1 controls (U+0080 to U+009F, which some terminals obey as escapes) are escaped too,
// as their two UTF-8 bytes. Names from files and mice are shown, and cannot drive the terminal.
std::string TerminalText(std::string_view text);

// The text with its "%s" placeholders filled in turn by values; placeholders beyond the values stay as
// they are and nothing else is interpreted, so a text from a language file cannot act as a format.
std::u16string FillPlaceholders(std::u16string_view text, std::initializer_list<std::u16string_view> values);

// Decimal text of a number as a wide string ("%d").
std::u16string IntToWide(long long value);

// Appends one code point as UTF-16 (a surrogate pair above U+FFFF). cp must be a valid scalar value.
void AppendUtf16(std::u16string& out, char32_t cp);

// The value of one hexadecimal digit (either case), or -1.
int HexDigitValue(char16_t c);

// ASCII-only case folding (locale-independent), for names and hexadecimal digits.
char16_t AsciiToLower(char16_t c);
std::u16string AsciiLower(std::u16string_view text);
std::string AsciiUpper(std::string_view text);

// text without the blanks (space, tab, carriage return) at either end, as lines of settings files are
// read.
std::string_view TrimBlanks(std::string_view text);
