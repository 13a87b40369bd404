#pragma once
// What reached the user's web browser: under ./test the shell's xdg-open is a stand-in
// (tests/harness/fake-shell) that writes each address it is given, one a line, to
// $QH_ARTIFACTS/shell.log.
#include <string>
#include <vector>

// False when the tests run without the stand-in (started by hand without ctest's
// environment): nothing can be observed then.
bool ShellLogAvailable();
void ClearShellLog();
// The addresses written so far, in UTF-8.
std::vector<std::string> ShellLog();
// Pumps messages until the log holds at least count addresses or timeoutMs passed.
std::vector<std::string> WaitForShellLog(size_t count, int timeoutMs = 5000);
