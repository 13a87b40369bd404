#pragma once
// The commands of ./skinpack that need no window system: pack, list and extract.
#include <iosfwd>
#include <string>
#include <vector>

// args without the program name.  Answers the exit status: 0 done, 1 a package or file
// that cannot be read or written, 2 a usage error.
int RunSkinPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage text.
const char* SkinPackUsage();
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
