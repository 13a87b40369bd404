#pragma once
// Where a line of text may break, as Chinese print has it: between any two ideographs, but
// never before closing punctuation (。，、）” …) nor after opening punctuation (（“《 …),
// which stay with their neighbour. Latin words break at spaces only, as before; a run of
// sixteen digits or more (a stroke code) may break between any two of them.
#include <functional>
#include <string>

// Splits UTF-8 text into the pieces a line may break between: each word goes to onWord, each
// white-space character on its own to onSpace. Malformed UTF-8 passes through as it is.
void SplitForLineBreaking(const std::string& text, const std::function<void(const std::string&)>& onWord,
                          const std::function<void(const std::string&)>& onSpace);
