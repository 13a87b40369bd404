#pragma once
// The objects listing of ./skinpack objects: every skin object a package loads into,
// in loading order, then the used colour slots and the sampled skin colour.  Other
// tools read this format: keep it.
#include <string>
#include <vector>

class TSkinData;

std::string DumpSkinObjects(const TSkinData& data);
// Loads a package file's bytes into a fresh TSkinData and lists it; false (with the
// reason in error) when the package is refused.
bool DumpPackageObjects(const std::vector<uint8_t>& package, std::string& out, std::string& error);
