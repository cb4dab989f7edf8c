// Readers for the plain data files the sources load at start.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace answerd {

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Tab-separated rows; lines that are empty or start with "#" are skipped.
std::vector<std::vector<std::string>> ReadTable(std::string_view text);

// The objects of a JSON file made of flat objects of string values (as iso-codes ships
// them): every {"key": "value", ...} found, in order. Values that are not strings are
// skipped.
std::vector<std::map<std::string, std::string>> ReadFlatJsonObjects(std::string_view text);

} // namespace answerd
