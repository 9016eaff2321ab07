// Internal view of the encoding alias table, for tests that check its content.
#pragma once

#include <string>
#include <vector>

struct EncodingAlias {
  std::string name;
  int code_page;
};

// Every alias with its code page, in table order of the hash buckets.
std::vector<EncodingAlias> AllEncodingAliases();
