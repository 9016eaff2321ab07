// Encoding names and code pages: the alias table that maps an encoding name (as an XML declaration or
// an HTML meta tag writes it) to a Windows code-page number, and conversions between a code page and
// UTF-16. Conversions go through iconv (glibc), with UTF-8 and windows-1252 handled directly.
//
// Threads: every function may be called from any thread; SetSystemAnsiCodePage is meant for start-up.
#pragma once

#include <string>
#include <string_view>

// Lookup result for a name the table does not know; conversions treat it as the system ANSI code page.
constexpr int kCodePageNotFound = -1;
constexpr int kCodePageUtf16Le = 1200;
constexpr int kCodePageUtf16Be = 1201;
constexpr int kCodePageUtf32 = 65005;
constexpr int kCodePageUtf8 = 65001;

// Maps an encoding name to a code page, comparing A-Z without regard to case. An empty name gives 0
// (the system ANSI code page), a name beginning with "UTF-32" gives 65005, a name of 100 characters or
// more or one not in the table gives kCodePageNotFound.
int CodePageFromEncodingName(std::u16string_view name);

// The code page that stands for "ANSI" (0, not found, or a code page without a converter). The platform
// value defaults to windows-1252. Values without a converter are ignored (returns false).
bool SetSystemAnsiCodePage(int code_page);
int SystemAnsiCodePage();

// 8-bit text of code page -> UTF-16. Bytes that are invalid in the code page become U+FFFD each; a code
// page without a converter (0, not found, 1200, 1201, 65005) converts as the system ANSI code page.
std::u16string MultiByteToWide(int code_page, std::string_view bytes);

// As above, into *out (replacing its content), so that a caller converting many texts reuses one buffer:
// the capacity *out already has is kept. bytes must not point into *out.
void MultiByteToWide(int code_page, std::string_view bytes, std::u16string* out);

// UTF-16 -> 8-bit text of code page. A character the code page cannot hold becomes its default
// character ('?'); *used_default is then set to true, except for the code pages that cannot tell
// (50220-50222, 50225, 50227, 50229, 52936, 54936, 57002-57011, 65000, 65001), where it stays false.
// Code pages without a converter convert as the system ANSI code page.
std::string WideToMultiByte(int code_page, std::u16string_view text, bool* used_default);
