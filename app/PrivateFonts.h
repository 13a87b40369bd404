#pragma once
// The fonts that ship beside the program (img/*.ttf: the stroke shapes of the pages), added
// for this process only, relative to the current directory as the templates are.
#include <string>
#include <vector>

// Answers the files added.
std::vector<std::u16string> AddPrivateFonts();
