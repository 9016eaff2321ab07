// Internal view of the encoding alias table, for tests that check its content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct EncodingAlias {
  std::string name;
  int code_page;
};

// Every alias with its code page, in table order of the hash buckets.
std::vector<EncodingAlias> AllEncodingAliases();

// The UTF-8 decoder of code page 65001, with or without its 16-byte steps (those only where the
// processor has them), so that tests see both ways on any machine.
std::u16string DecodeUtf8(std::string_view bytes, bool blocks);
