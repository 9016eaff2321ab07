// Names for the cases of a parameterised test whose rows carry a `name`: pass CaseName() as the last
// argument of INSTANTIATE_TEST_SUITE_P, and the test is called after its row (characters a test name
// cannot hold become '_'), the same in every run.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!word) c = '_';
    }
    return name;
  }
};
