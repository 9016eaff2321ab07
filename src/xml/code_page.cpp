#include "xml/code_page.h"

#include <errno.h>
#include <iconv.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "xml/code_page_p.h"
#include "xml/utf8_blocks_p.h"

namespace {

struct CodePageRow {
  int code_page;
  const char* iconv_name;  // nullptr: glibc has no converter, the page converts as the ANSI code page
  const char* aliases;     // lower-case names separated by single blanks
};

// The character-set names and aliases registered for each code page (IANA names, Windows web names).
constexpr CodePageRow kCodePages[] = {
    {437, "IBM437", "ibm437 cp437 437 cspc8codepage437"},
    {500, "IBM500", "ibm500 cp500 ebcdic-cp-be ebcdic-cp-ch"},
    {708, "ASMO-708", "asmo-708"},
    {737, "CP737", "ibm737 cp737"},
    {775, "CP775", "ibm775 cp775 cspc775baltic"},
    {850, "IBM850", "ibm850 cp850 850 cspc850multilingual"},
    {852, "IBM852", "ibm852 cp852 852 cspcp852"},
    {855, "IBM855", "ibm855 cp855 855"},
    {857, "IBM857", "ibm857 cp857 857"},
    {858, "IBM858", "ibm00858 ccsid00858 cp00858 pc-multilingual-850+euro"},
    {860, "IBM860", "ibm860 cp860 860"},
    {861, "IBM861", "ibm861 cp861 861 cp-is"},
    {862, "IBM862", "ibm862 cp862 862 cspc862latinhebrew dos-862"},
    {863, "IBM863", "ibm863 cp863 863"},
    {864, "IBM864", "ibm864 cp864"},
    {865, "IBM865", "ibm865 cp865 865"},
    {866, "IBM866", "ibm866 cp866 866"},
    {869, "IBM869", "ibm869 cp869 869 cp-gr"},
    {870, "IBM870", "ibm870 cp870 ebcdic-cp-roece ebcdic-cp-yu"},
    {874, "CP874", "windows-874 dos-874 iso-8859-11 tis-620"},
    {875, "CP875", "cp875"},
    {932, "CP932", "shift_jis csshiftjis cswindows31j ms_kanji shift-jis sjis x-ms-cp932 x-sjis windows-31j"},
    {936, "CP936",
     "gb2312 chinese cn-gb csgb2312 csgb231280 csiso58gb231280 gb_2312-80 gb231280 gbk iso-ir-58 x-gbk"},
    {949, "CP949",
     "ks_c_5601-1987 csksc56011987 iso-ir-149 korean ks_c_5601 ks_c_5601_1987 ksc_5601 ksc5601 uhc"},
    {950, "CP950", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {1026, "IBM1026", "ibm1026 cp1026"},
    {1047, "IBM1047", "ibm01047 ibm1047 ibm-1047"},
    {1140, "IBM1140", "ibm01140 cp01140 ebcdic-us-37+euro"},
    {1141, "IBM1141", "ibm01141 cp01141 ebcdic-de-273+euro"},
    {1142, "IBM1142", "ibm01142 cp01142 ebcdic-dk-277+euro"},
    {1143, "IBM1143", "ibm01143 cp01143 ebcdic-fi-278+euro"},
    {1144, "IBM1144", "ibm01144 cp01144 ebcdic-it-280+euro"},
    {1145, "IBM1145", "ibm01145 cp01145 ebcdic-es-284+euro"},
    {1146, "IBM1146", "ibm01146 cp01146 ebcdic-gb-285+euro"},
    {1147, "IBM1147", "ibm01147 cp01147 ebcdic-fr-297+euro"},
    {1148, "IBM1148", "ibm01148 cp01148 ebcdic-international-500+euro"},
    {1149, "IBM1149", "ibm01149 cp01149 ebcdic-is-871+euro"},
    {1200, nullptr, "utf-16 utf-16le unicode ucs-2 iso-10646-ucs-2 csunicode"},
    {1201, nullptr, "utf-16be unicodefffe"},
    {1250, "CP1250", "windows-1250 x-cp1250 cp1250"},
    {1251, "CP1251", "windows-1251 x-cp1251 cp1251"},
    {1252, "CP1252", "windows-1252 x-ansi cp1252"},
    {1253, "CP1253", "windows-1253 cp1253"},
    {1254, "CP1254", "windows-1254 cp1254"},
    {1255, "CP1255", "windows-1255 cp1255"},
    {1256, "CP1256", "windows-1256 cp1256"},
    {1257, "CP1257", "windows-1257 cp1257"},
    {1258, "CP1258", "windows-1258 cp1258"},
    {1361, "JOHAB", "johab"},
    {10000, "MACINTOSH", "macintosh mac csmacintosh"},
    {10007, "MAC-CYRILLIC", "x-mac-cyrillic"},
    {10017, "MACUKRAINIAN", "x-mac-ukrainian"},
    {10029, "MAC-CENTRALEUROPE", "x-mac-ce"},
    {10079, "MAC-IS", "x-mac-icelandic"},
    {20106, "DIN_66003", "x-ia5-german din_66003 de iso646-de iso-ir-21 csiso21german"},
    {20107, "SEN_850200_B", "x-ia5-swedish sen_850200_b se iso646-se iso-ir-10 csiso10swedish fi iso646-fi"},
    {20108, "NS_4551-1",
     "x-ia5-norwegian ns_4551-1 no iso646-no iso-ir-60 csiso60danishnorwegian csiso60norwegian1"},
    {20127, "ASCII",
     "us-ascii ansi_x3.4-1968 ansi_x3.4-1986 ascii cp367 csascii ibm367 iso-ir-6 iso646-us iso_646.irv:1991 "
     "us"},
    {20273, "IBM273", "ibm273 cp273"},
    {20277, "IBM277", "ibm277 ebcdic-cp-dk ebcdic-cp-no"},
    {20278, "IBM278", "ibm278 cp278 ebcdic-cp-fi ebcdic-cp-se"},
    {20280, "IBM280", "ibm280 cp280 ebcdic-cp-it"},
    {20284, "IBM284", "ibm284 cp284 ebcdic-cp-es"},
    {20285, "IBM285", "ibm285 cp285 ebcdic-cp-gb"},
    {20297, "IBM297", "ibm297 cp297 ebcdic-cp-fr"},
    {20420, "IBM420", "ibm420 cp420 ebcdic-cp-ar1"},
    {20423, "IBM423", "ibm423 cp423 ebcdic-cp-gr"},
    {20424, "IBM424", "ibm424 cp424 ebcdic-cp-he"},
    {20866, "KOI8-R", "koi8-r cskoi8r koi koi8r"},
    {20871, "IBM871", "ibm871 cp871 ebcdic-cp-is"},
    {20880, "IBM880", "ibm880 cp880 ebcdic-cyrillic"},
    {20905, "IBM905", "ibm905 cp905 ebcdic-cp-tr"},
    {20936, "GB2312", "x-cp20936"},
    {20949, "EUC-KR", "x-cp20949"},
    {21025, "IBM1025", "cp1025 ibm1025"},
    {21866, "KOI8-U", "koi8-u koi8-ru"},
    {28591, "ISO-8859-1",
     "iso-8859-1 cp819 csisolatin1 ibm819 iso-ir-100 iso8859-1 iso_8859-1 iso_8859-1:1987 l1 latin1"},
    {28592, "ISO-8859-2", "iso-8859-2 csisolatin2 iso-ir-101 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {28593, "ISO-8859-3", "iso-8859-3 csisolatin3 iso-ir-109 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {28594, "ISO-8859-4", "iso-8859-4 csisolatin4 iso-ir-110 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {28595, "ISO-8859-5", "iso-8859-5 csisolatincyrillic cyrillic iso-ir-144 iso_8859-5 iso_8859-5:1988"},
    {28596, "ISO-8859-6",
     "iso-8859-6 arabic csisolatinarabic ecma-114 iso-ir-127 iso_8859-6 iso_8859-6:1987"},
    {28597, "ISO-8859-7",
     "iso-8859-7 csisolatingreek ecma-118 elot_928 greek iso-ir-126 iso_8859-7 iso_8859-7:1987"},
    {28598, "ISO-8859-8", "iso-8859-8 csisolatinhebrew hebrew iso-ir-138 iso_8859-8 iso_8859-8:1988 visual"},
    {28599, "ISO-8859-9", "iso-8859-9 csisolatin5 iso-ir-148 iso_8859-9 iso_8859-9:1989 l5 latin5"},
    {28603, "ISO-8859-13", "iso-8859-13"},
    {28605, "ISO-8859-15", "iso-8859-15 csisolatin9 iso_8859-15 l9 latin9 latin-9"},
    {38598, "ISO-8859-8", "iso-8859-8-i logical"},
    {50220, "ISO-2022-JP", "iso-2022-jp"},
    {50221, "ISO-2022-JP", "csiso2022jp _iso-2022-jp"},
    {50222, "ISO-2022-JP", "_iso-2022-jp$sio"},
    {50225, "ISO-2022-KR", "iso-2022-kr csiso2022kr"},
    {50227, "ISO-2022-CN", "x-cp50227"},
    {51932, "EUC-JP", "euc-jp cseucpkdfmtjapanese x-euc x-euc-jp"},
    {51936, "EUC-CN", "euc-cn x-euc-cn"},
    {51949, "EUC-KR", "euc-kr cseuckr"},
    {52936, nullptr, "hz-gb-2312"},
    {54936, "GB18030", "gb18030"},
    {57002, nullptr, "x-iscii-de"},
    {57003, nullptr, "x-iscii-be"},
    {57004, nullptr, "x-iscii-ta"},
    {57005, nullptr, "x-iscii-te"},
    {57006, nullptr, "x-iscii-as"},
    {57007, nullptr, "x-iscii-or"},
    {57008, nullptr, "x-iscii-ka"},
    {57009, nullptr, "x-iscii-ma"},
    {57010, nullptr, "x-iscii-gu"},
    {57011, nullptr, "x-iscii-pa"},
    {65000, "UTF-7", "utf-7 csunicode11utf7 unicode-1-1-utf-7 x-unicode-1-1-utf-7"},
    {65001, "UTF-8", "utf-8 unicode-1-1-utf-8 x-unicode-1-1-utf-8 utf8"},
};

constexpr size_t kAliasBuckets = 155;

size_t AliasKey(std::string_view lower_name) {
  size_t sum = 0;
  for (unsigned char c : lower_name) sum += c;
  return sum % kAliasBuckets;
}

// Hashed by the sum of the lower-case name's character codes, as the lookup computes it.
class AliasTable {
 public:
  AliasTable() {
    for (const CodePageRow& row : kCodePages) {
      std::string_view names(row.aliases);
      while (!names.empty()) {
        size_t blank = names.find(' ');
        std::string_view name = names.substr(0, blank);
        buckets_[AliasKey(name)].push_back({name, row.code_page});
        names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
      }
    }
  }

  int Find(std::string_view lower_name) const {
    for (const auto& entry : buckets_[AliasKey(lower_name)]) {
      if (entry.name == lower_name) return entry.code_page;
    }
    return kCodePageNotFound;
  }

  std::vector<EncodingAlias> All() const {
    std::vector<EncodingAlias> all;
    for (const auto& bucket : buckets_) {
      for (const auto& entry : bucket) all.push_back({std::string(entry.name), entry.code_page});
    }
    return all;
  }

 private:
  struct Entry {
    std::string_view name;
    int code_page;
  };
  std::array<std::vector<Entry>, kAliasBuckets> buckets_;
};

const AliasTable& Aliases() {
  static const AliasTable table;
  return table;
}

const CodePageRow* FindRow(int code_page) {
  for (const CodePageRow& row : kCodePages) {
    if (row.code_page == code_page) return &row;
  }
  return nullptr;
}

std::atomic<int> g_ansi_code_page{1252};

// The code page a conversion really uses: pages without a converter stand for the ANSI code page.
int Effective(int code_page) {
  if (code_page == kCodePageUtf8 || code_page == 1252 || code_page == 28591) return code_page;
  const CodePageRow* row = FindRow(code_page);
  if (row && row->iconv_name) return code_page;
  return g_ansi_code_page.load(std::memory_order_relaxed);
}

bool CannotReportDefault(int code_page) {
  return (code_page >= 50220 && code_page <= 50222) || code_page == 50225 || code_page == 50227 ||
         code_page == 50229 || code_page == 52936 || code_page == 54936 ||
         (code_page >= 57002 && code_page <= 57011) || code_page == 65000 || code_page == 65001;
}

// windows-1252 bytes 0x80-0x9F; the five bytes the page leaves undefined map to the C1 controls of the
// same value, so that every byte survives a round trip.
constexpr char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int To1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (k1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

const char* NativeUtf16() {
  return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Runs one iconv step into out (grown as needed). Returns iconv's errno for the stop, 0 when all input
// (or the flush, when in is null) was taken.
int IconvStep(iconv_t cd, const char** in, size_t* in_left, std::string& out) {
  for (;;) {
    if (out.capacity() - out.size() < 64) out.reserve(out.capacity() * 2 + 256);
    size_t used = out.size();
    size_t room = out.capacity() - used;
    out.resize(out.capacity());
    char* dst = out.data() + used;
    size_t dst_left = room;
    size_t r = iconv(cd, const_cast<char**>(in), in_left, &dst, &dst_left);
    int err = r == static_cast<size_t>(-1) ? errno : 0;
    out.resize(used + (room - dst_left));
    if (err != E2BIG) return err;
  }
}

std::u16string IconvToWide(const char* from, std::string_view bytes, bool* ok) {
  Iconv cd(NativeUtf16(), from);
  *ok = cd.ok();
  if (!cd.ok()) return {};
  std::string out;
  out.reserve(bytes.size() * 2 + 16);
  const char* in = bytes.data();
  size_t in_left = bytes.size();
  static constexpr char16_t kReplacement = 0xFFFD;
  while (in_left > 0) {
    int err = IconvStep(cd.get(), &in, &in_left, out);
    if (err == 0) break;
    // An invalid or cut-short sequence: one replacement character per byte skipped.
    out.append(reinterpret_cast<const char*>(&kReplacement), 2);
    ++in;
    --in_left;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  std::u16string text(out.size() / 2, u'\0');
  std::memcpy(text.data(), out.data(), text.size() * 2);
  return text;
}

std::string IconvFromWide(const char* to, std::u16string_view text, bool* lost, bool* ok) {
  Iconv cd(to, NativeUtf16());
  *ok = cd.ok();
  if (!cd.ok()) return {};
  std::string out;
  out.reserve(text.size() + 16);
  const char* in = reinterpret_cast<const char*>(text.data());
  size_t in_left = text.size() * 2;
  static constexpr char16_t kDefault = u'?';
  while (in_left > 0) {
    int err = IconvStep(cd.get(), &in, &in_left, out);
    if (err == 0) break;
    // Not representable (or an unpaired surrogate): skip the character and write the default one,
    // through the converter so that a shifting encoding stays in a valid state.
    size_t skip = 2;
    char16_t unit;
    std::memcpy(&unit, in, 2);
    if (unit >= 0xD800 && unit <= 0xDBFF && in_left >= 4) {
      char16_t low;
      std::memcpy(&low, in + 2, 2);
      if (low >= 0xDC00 && low <= 0xDFFF) skip = 4;
    }
    in += skip;
    in_left -= skip;
    const char* def = reinterpret_cast<const char*>(&kDefault);
    size_t def_left = 2;
    IconvStep(cd.get(), &def, &def_left, out);
    *lost = true;
  }
  IconvStep(cd.get(), nullptr, nullptr, out);  // return a shifting encoding to its initial state
  return out;
}

// Gives *text at least `size` units for writing. Units already there are not cleared: the caller
// overwrites what it keeps and cuts the rest, so a reused buffer costs no fill.
char16_t* MakeRoom(std::u16string* text, size_t size) {
  if (text->size() < size) text->resize(size);
  return text->data();
}

// A well-formed three-byte sequence (1110xxxx 10xxxxxx 10xxxxxx, not overlong, not a surrogate) as a
// unit, or 0. bytes holds the sequence in its low three bytes, first byte lowest.
inline char16_t ThreeByteUnit(uint32_t bytes) {
  if ((bytes & 0xC0C0F0u) != 0x8080E0u) return 0;
  const uint32_t cp = ((bytes & 0x0Fu) << 12) | ((bytes & 0x3F00u) >> 2) | ((bytes & 0x3F0000u) >> 16);
  return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? static_cast<char16_t>(cp) : 0;
}

void Utf8Fast(std::string_view bytes, std::u16string* text, bool blocks) {
  // One pass into the buffer. Where the processor can shuffle bytes, utf8_blocks decodes 16 bytes at a
  // time and hands back only what needs a closer look. Otherwise ASCII is widened 16 bytes at a time
  // where SSE2 is there, and text in other scripts stays in a byte loop (two- and three-byte letters
  // decoded in place, single ASCII bytes such as the blanks between words copied) that goes back to the
  // block loop only after two ASCII bytes in a row, so a letter costs no failed block test. Anything
  // else goes to the shared decoder one sequence at a time; it consumes a sequence without looking at
  // what came before, so handing it one sequence gives its results exactly. The output is never longer
  // than the input.
  char16_t* out = MakeRoom(text, bytes.size());
  size_t n = 0;
  size_t i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  while (i < size) {
    // Until the next byte for the byte loop: with blocks, one sequence (or the last bytes); without,
    // a run of letters.
    size_t stop = size;
    if (blocks) {
      i = utf8_blocks::Decode(s, size, i, out, &n);
      if (i + 16 <= size) stop = i + 1;
    } else {
#if defined(__SSE2__)
      const __m128i zero = _mm_setzero_si128();
      while (i + 16 <= size) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        int high = _mm_movemask_epi8(v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(v, zero));
        if (high != 0) {
          // The ASCII before the first other byte is already in place.
          const int ascii = __builtin_ctz(static_cast<unsigned>(high));
          i += ascii;
          n += ascii;
          break;
        }
        i += 16;
        n += 16;
      }
#endif
    }
    // The byte loop; four bytes are readable at once while i + 4 <= size.
    while (i < stop) {
      const unsigned char b = s[i];
      if (b < 0x80) {
        out[n++] = b;
        ++i;
        if (!blocks && i < size && s[i] < 0x80) break;
        continue;
      }
      if (i + 4 <= size) {
        uint32_t four;
        std::memcpy(&four, s + i, 4);
        if constexpr (std::endian::native == std::endian::big) four = __builtin_bswap32(four);
        if (char16_t unit = ThreeByteUnit(four)) {
          out[n++] = unit;
          i += 3;
          continue;
        }
        if ((four & 0xC0E0u) == 0x80C0u && b >= 0xC2) {
          out[n++] = static_cast<char16_t>(((b & 0x1Fu) << 6) | ((four >> 8) & 0x3Fu));
          i += 2;
          continue;
        }
      }
      size_t end = i + 1;
      while (end < size && end < i + 4 && (s[end] & 0xC0) == 0x80) ++end;
      n += Utf8ToWideInto(bytes.substr(i, end - i), out + n);
      i = end;
    }
  }
  text->resize(n);
}

}  // namespace

int CodePageFromEncodingName(std::u16string_view name) {
  if (name.empty()) return 0;
  if (name.size() >= 6 && AsciiLower(name.substr(0, 6)) == u"utf-32") return kCodePageUtf32;
  if (name.size() >= 100) return kCodePageNotFound;
  std::string lower;
  lower.reserve(name.size());
  for (char16_t c : name) {
    if (c >= 0x80) return kCodePageNotFound;  // every alias is ASCII
    lower.push_back(static_cast<char>(AsciiToLower(c)));
  }
  return Aliases().Find(lower);
}

bool SetSystemAnsiCodePage(int code_page) {
  if (code_page == 0 || code_page == kCodePageNotFound) return false;
  if (code_page != kCodePageUtf8 && code_page != 1252 && code_page != 28591) {
    const CodePageRow* row = FindRow(code_page);
    if (!row || !row->iconv_name) return false;
  }
  g_ansi_code_page.store(code_page, std::memory_order_relaxed);
  return true;
}

int SystemAnsiCodePage() {
  return g_ansi_code_page.load(std::memory_order_relaxed);
}

std::u16string MultiByteToWide(int code_page, std::string_view bytes) {
  std::u16string text;
  MultiByteToWide(code_page, bytes, &text);
  return text;
}

void MultiByteToWide(int code_page, std::string_view bytes, std::u16string* out) {
  int cp = Effective(code_page);
  if (cp == kCodePageUtf8) return Utf8Fast(bytes, out, utf8_blocks::Available());
  if (cp == 1252 || cp == 28591) {
    char16_t* text = MakeRoom(out, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      auto b = static_cast<unsigned char>(bytes[i]);
      text[i] = (cp == 1252 && b >= 0x80 && b < 0xA0) ? k1252High[b - 0x80] : b;
    }
    out->resize(bytes.size());
    return;
  }
  bool ok = false;
  *out = IconvToWide(FindRow(cp)->iconv_name, bytes, &ok);
  if (!ok) MultiByteToWide(1252, bytes, out);  // the converter is missing from this installation
}

std::string WideToMultiByte(int code_page, std::u16string_view text, bool* used_default) {
  int cp = Effective(code_page);
  bool lost = false;
  std::string out;
  if (cp == kCodePageUtf8) {
    out = WideToUtf8(text);
  } else if (cp == 1252 || cp == 28591) {
    out.resize(text.size());
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      int b = cp == 1252 ? To1252(c) : (c <= 0xFF ? c : -1);
      if (b < 0) {
        lost = true;
        b = '?';
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
          ++i;
      }
      out[n++] = static_cast<char>(b);
    }
    out.resize(n);
  } else {
    bool ok = false;
    out = IconvFromWide(FindRow(cp)->iconv_name, text, &lost, &ok);
    if (!ok) return WideToMultiByte(1252, text, used_default);
  }
  if (lost && used_default && !CannotReportDefault(cp)) *used_default = true;
  return out;
}

std::u16string DecodeUtf8(std::string_view bytes, bool blocks) {
  std::u16string text;
  Utf8Fast(bytes, &text, blocks && utf8_blocks::Available());
  return text;
}

std::vector<EncodingAlias> AllEncodingAliases() {
  return Aliases().All();
}
