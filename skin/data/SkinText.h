#pragma once
// The 8-bit text rules of skin definitions and packages: ASCII-only case, trimming of
// everything up to the space, integers as the definitions write them.  Free of the
// Windows headers: the fuzz targets build it natively.
#include <cstdint>
#include <string>
#include <string_view>

namespace skintext {

std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// Removes characters up to and including the space at both ends.
std::string_view Trim(std::string_view text);
bool Contains(std::string_view text, std::string_view part);
// Decimal with an optional sign, or hexadecimal after "$" (up to 8 digits, taken as
// 32-bit two's complement); false for anything else and for decimals outside 32 bits.
bool TryStrToInt(std::string_view text, int32_t& value);

}  // namespace skintext
