#pragma once
// SHA-256 of a byte string as lower-case hexadecimal (for the member listing).
#include <cstdint>
#include <string>
#include <vector>

std::string Sha256Hex(const std::vector<uint8_t>& data);
