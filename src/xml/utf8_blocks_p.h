// UTF-8 -> UTF-16 sixteen bytes at a time, for the decoder of code_page.cpp on processors that can
// shuffle bytes (SSSE3): runs of ASCII and of one-, two- and three-byte letters mixed as words and blanks
// are, with no branch on where a letter ends.
#pragma once

#include <cstddef>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && \
    (defined(__GNUC__) || defined(__clang__))
#define KORVANE_UTF8_BLOCKS 1
#endif

namespace utf8_blocks {

// True when this processor runs Decode.
bool Available();

// Decodes s[i, size) into out from *n on, from i on, while whole steps of well-formed one- to three-byte
// sequences fit in the 16 bytes read; stops at a byte that needs checking one sequence at a time (a
// four-byte form, an ill-formed sequence) or when fewer than 16 bytes are left. Returns where it
// stopped and advances *n by the units written. out needs room for size units; the units written are
// exactly what the shared decoder gives for the same bytes.
size_t Decode(const unsigned char* s, size_t size, size_t i, char16_t* out, size_t* n);

}  // namespace utf8_blocks
