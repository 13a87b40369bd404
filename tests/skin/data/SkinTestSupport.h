#pragma once
// Fixtures of the skin data tests: packages built in memory, files of the source tree.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinpack/PackageFile.h"

// A file below the source tree (Unix path relative to it), read whole.
std::vector<uint8_t> SourceFile(const std::string& relative);
std::vector<uint8_t> Bytes(const std::string& text);
// A package file of these members, version 70000 unless given.
std::vector<uint8_t> Package(const std::vector<TPackMember>& members, int32_t version = 70000);
