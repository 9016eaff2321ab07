#include "xml/utf8_blocks_p.h"

#if defined(KORVANE_UTF8_BLOCKS)

#include <tmmintrin.h>

#include <cstdint>

namespace utf8_blocks {
namespace {

// One step takes up to four whole sequences of one to three bytes from the first 12 bytes read. Which
// ones follows from where sequences end: bit j of the 12-bit key is set when byte j is the last of its
// sequence (byte j + 1 is not a continuation byte), so every byte of a sequence after its first is a
// continuation byte and only the first byte is left to check. For each key the table gives the shape
// of the step: the lengths of its sequences, two bits each (first sequence lowest, 0 when there are
// fewer than four), 0 when the first sequence is longer than three bytes or does not end within 12
// bytes; and the bytes the step takes. Per shape, for each sequence k in 32-bit lane k: where its bytes
// go (last byte lowest, the rest zero), the bits of the first byte that tell its length and their value,
// the bits that carry the code point, and the largest code point that would be overlong. Empty lanes
// are all zero and pass as U+0000.
struct Shape {
  alignas(16) uint8_t shuffle[16] = {};
  alignas(16) uint32_t form_mask[4] = {};
  alignas(16) uint32_t form[4] = {};
  alignas(16) uint32_t data_mask[4] = {};
  alignas(16) int32_t overlong[4] = {};
  uint32_t units = 0;
};

struct Tables {
  uint16_t step[4096] = {};  // shape in the low byte, bytes taken in the high byte
  Shape shapes[256] = {};
};

constexpr Tables MakeTables() {
  constexpr uint32_t kFormMask[4] = {0, 0x80, 0xE000, 0xF00000};
  constexpr uint32_t kForm[4] = {0, 0, 0xC000, 0xE00000};
  constexpr uint32_t kDataMask[4] = {0, 0x7F, 0x1F3F, 0x0F3F3F};
  constexpr int32_t kOverlong[4] = {-1, -1, 0x7F, 0x7FF};
  Tables t;
  for (unsigned key = 0; key < 4096; ++key) {
    unsigned start = 0, shape = 0, count = 0;
    while (count < 4) {
      unsigned end = start;
      while (end < 12 && !((key >> end) & 1)) ++end;
      if (end >= 12 || end - start + 1 > 3) break;
      shape |= (end - start + 1) << (2 * count);
      ++count;
      start = end + 1;
    }
    t.step[key] = static_cast<uint16_t>(shape | (start << 8));
    Shape& entry = t.shapes[shape];
    if (shape == 0 || entry.units != 0) continue;
    unsigned from = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned length = (shape >> (2 * k)) & 3;
      for (unsigned b = 0; b < 4; ++b)
        entry.shuffle[4 * k + b] = static_cast<uint8_t>(b < length ? from + length - 1 - b : 0x80);
      entry.form_mask[k] = kFormMask[length];
      entry.form[k] = kForm[length];
      entry.data_mask[k] = kDataMask[length];
      entry.overlong[k] = kOverlong[length];
      from += length;
    }
    entry.units = count;
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// Bit k set when s[k] is a continuation byte (10xxxxxx), for the 16 bytes at s.
__attribute__((target("ssse3"))) inline uint64_t Continuations(const unsigned char* s) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(-64)), _mm_set1_epi8(-128))));
}

}  // namespace

bool Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return available;
}

__attribute__((target("ssse3"))) size_t Decode(const unsigned char* s, size_t size, size_t i, char16_t* out,
                                               size_t* n_io) {
  size_t n = *n_io;
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte_mask = _mm_set1_epi32(0xFF);
  const __m128i surrogate_mask = _mm_set1_epi32(0xF800);
  const __m128i surrogates = _mm_set1_epi32(0xD800);
  const __m128i pack = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  // The continuation bytes of up to 64 bytes from `base` on, found ahead of the steps: the step after
  // then waits only for one table look-up, not for its own bytes to be classified.
  uint64_t continuations = 0;
  size_t base = 0, known = 0;  // bits [0, known) of continuations are valid
  while (i + 16 <= size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    // ASCII that leads by four bytes or more is widened as it stands, up to the first other byte.
    if ((high & 0xF) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(v, zero));
      const unsigned ascii = high == 0 ? 16u : static_cast<unsigned>(__builtin_ctz(high));
      i += ascii;
      n += ascii;
      continue;
    }
    if (i + 13 > base + known) {
      base = i;
      if (i + 64 <= size) {
        continuations = Continuations(s + i) | Continuations(s + i + 16) << 16 |
                        Continuations(s + i + 32) << 32 | Continuations(s + i + 48) << 48;
        known = 64;
      } else {
        continuations = Continuations(s + i);
        known = 16;
      }
    }
    const uint16_t step = kTables.step[(~continuations >> (i - base + 1)) & 0xFFF];
    const unsigned shape = step & 0xFF;
    if (shape == 0) break;
    const Shape& form = kTables.shapes[shape];
    auto table = [](const auto& row) { return _mm_load_si128(reinterpret_cast<const __m128i*>(row)); };
    const __m128i lanes = _mm_shuffle_epi8(v, table(form.shuffle));
    const __m128i x = _mm_and_si128(lanes, table(form.data_mask));
    const __m128i cp =
        _mm_or_si128(_mm_and_si128(x, byte_mask),
                     _mm_or_si128(_mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(x, 8), byte_mask), 6),
                                  _mm_slli_epi32(_mm_srli_epi32(x, 16), 12)));
    // A first byte of the wrong kind, an overlong form or a surrogate: that sequence goes the checked way.
    const __m128i good = _mm_andnot_si128(
        _mm_cmpeq_epi32(_mm_and_si128(cp, surrogate_mask), surrogates),
        _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(lanes, table(form.form_mask)), table(form.form)),
                      _mm_cmpgt_epi32(cp, table(form.overlong))));
    if (_mm_movemask_epi8(good) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_shuffle_epi8(cp, pack));
    i += step >> 8;
    n += form.units;
  }
  *n_io = n;
  return i;
}

}  // namespace utf8_blocks

#else

namespace utf8_blocks {

bool Available() {
  return false;
}

size_t Decode(const unsigned char*, size_t, size_t i, char16_t*, size_t*) {
  return i;
}

}  // namespace utf8_blocks

#endif
