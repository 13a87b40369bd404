// Compiled into every program that links the form layer: the skin manager gets the
// layer's factory before the first window is made.
#include "skin/form/WinSkinForm.h"

namespace {
const bool g_formLayer = (UseFormSkinners(), true);
}  // namespace
