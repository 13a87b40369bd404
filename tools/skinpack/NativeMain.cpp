// ./skinpack pack|list|extract as a native program, so that the build can pack skins
// without starting Wine.  The objects command needs the skin data component: the
// Winelib program does it.
#include <iostream>
#include <string>
#include <vector>

#include "tools/skinpack/SkinPackTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "objects") {
    std::cerr << "skinpack: objects needs the skin data component: run it as ./skinpack objects PKG\n";
    return 2;
  }
  return RunSkinPackCommand(args, std::cout, std::cerr);
}
