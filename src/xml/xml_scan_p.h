// Fast searches over UTF-16 text for the parser's hot loops.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml_scan {

// Position of the first of a, b or c in s[i, n), or n.
inline size_t FindAny(const char16_t* s, size_t i, size_t n, char16_t a, char16_t b, char16_t c) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
  const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == a || s[i] == b || s[i] == c) return i;
  }
  return n;
}

inline size_t Find(const char16_t* s, size_t i, size_t n, char16_t a) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, va));
    if (mask != 0) return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
  }
#endif
  for (; i < n; ++i) {
    if (s[i] == a) return i;
  }
  return n;
}

// Position of the first occurrence of the two units a b in s[i, n), or n.
inline size_t Find2(const char16_t* s, size_t i, size_t n, char16_t a, char16_t b) {
  for (;;) {
    i = Find(s, i, n, a);
    if (i + 1 >= n) return n;
    if (s[i + 1] == b) return i;
    ++i;
  }
}

// Position of the first occurrence of a a b (as in "-->" or "]]>") in s[i, n), or n.
inline size_t FindDoubled(const char16_t* s, size_t from, size_t n, char16_t a, char16_t b) {
  for (size_t i = from + 2;;) {
    i = Find(s, i, n, b);
    if (i >= n) return n;
    if (s[i - 1] == a && s[i - 2] == a) return i - 2;
    ++i;
  }
}

}  // namespace xml_scan
