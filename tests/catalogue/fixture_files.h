// A sane file given as text, and a way to break one field of it per test case.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

// One replacement of a sane fixture: (text to find, replacement).
using Edit = std::pair<std::string, std::string>;

// text with the first occurrence of `from` replaced by `to`; the test fails when `from` is absent, so a
// case never silently tests the sane file.
inline std::string Broken(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "fixture lacks: " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline std::filesystem::path WriteFixture(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}
