// Just enough JSON writing for `show --json`: objects of strings, numbers, booleans and nested values.
#pragma once

#include <string>
#include <string_view>

// text as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);
